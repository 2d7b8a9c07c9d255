# Puts the style, the module's WebAssembly and the scripts into the page's
# template, in place of @STYLE@, @WASM@, @SCRIPTS@ and @BOOT@, so that the
# page is one file that asks for nothing outside itself. The WebAssembly is
# kept gzipped, in base64; so are the scripts, the module's script, its
# interface, the comparison's worker and the page's scripts, in that order,
# a line holding a form feed alone between each two, which boot.js, the one
# script kept as it is, inflates and puts on the page. The page's scripts, a
# list in the order they are read, share one function's scope. Fails when a
# script would end its <script> element early or holds a form feed, and
# when the page reaches 600,000 bytes.
# Needs -DTEMPLATE=... -DSTYLE=... -DMODULE=... -DWASM=... -DINTERFACE=...
# -DWORKER=... -DBOOT=... -DSCRIPTS=a.js|b.js -DOUTPUT=...
cmake_minimum_required(VERSION 3.25)
file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
file(READ "${INTERFACE}" interface)
file(READ "${WORKER}" worker)
file(READ "${MODULE}" module)
file(READ "${BOOT}" boot)

# The bytes of file gzipped, in base64, into out. CMake compresses but has
# no base64: the gzip stream is read in hexadecimal, and each three digits,
# 12 bits, are two characters of base64, from a table of all 4,096. The
# gzip header's time is zero, so that the same module makes the same page.
function(gzipped_base64 file out)
  set(gzipped "${file}.gz")
  file(ARCHIVE_CREATE OUTPUT "${gzipped}" PATHS "${file}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  file(READ "${gzipped}" hex HEX)
  string(SUBSTRING "${hex}" 0 8 start)  # then MTIME, bytes 4 to 7
  string(SUBSTRING "${hex}" 16 -1 rest)
  set(hex "${start}00000000${rest}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(digits 0 1 2 3 4 5 6 7 8 9 a b c d e f)
  foreach(a IN LISTS digits)
    foreach(b IN LISTS digits)
      foreach(c IN LISTS digits)
        math(EXPR bits "0x${a}${b}${c}")
        math(EXPR high "${bits} >> 6")
        math(EXPR low "${bits} & 63")
        string(SUBSTRING "${alphabet}" ${high} 1 first)
        string(SUBSTRING "${alphabet}" ${low} 1 second)
        set(pair_${a}${b}${c} "${first}${second}")
      endforeach()
    endforeach()
  endforeach()
  # A last byte alone is padded to three digits and "=="; a last two bytes'
  # fourth digit to three, of which one character counts, and "=".
  string(LENGTH "${hex}" digitCount)
  math(EXPR left "${digitCount} % 6")
  set(padding "")
  if(left EQUAL 2)
    string(APPEND hex "0")
    set(padding "==")
  elseif(left EQUAL 4)
    string(APPEND hex "00")
    set(padding "=")
  endif()
  string(REGEX MATCHALL "..." groups "${hex}")
  set(text "")
  foreach(group IN LISTS groups)
    string(APPEND text "${pair_${group}}")
  endforeach()
  if(left EQUAL 4)
    string(REGEX REPLACE ".$" "" text "${text}")
  endif()
  set(${out} "${text}${padding}" PARENT_SCOPE)
endfunction()
gzipped_base64("${WASM}" wasm)
set(script "\"use strict\";\n(() => {\n")
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
foreach(part IN LISTS SCRIPTS)
  file(READ "${part}" text)
  string(APPEND script "${text}\n")
endforeach()
string(APPEND script "})();\n")
string(ASCII 12 formFeed)
foreach(part script module interface worker boot)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the ${part} holds </script, which would end its element")
  endif()
  string(FIND "${${part}}" "${formFeed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the ${part} holds a form feed, which parts the scripts")
  endif()
endforeach()
set(between "\n${formFeed}\n")
file(WRITE "${OUTPUT}.scripts.js" "${module}${between}${interface}${between}${worker}${between}${script}")
gzipped_base64("${OUTPUT}.scripts.js" scripts)
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@WASM@" "${wasm}" page "${page}")
string(REPLACE "@SCRIPTS@" "${scripts}" page "${page}")
string(REPLACE "@BOOT@" "${boot}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
file(SIZE "${OUTPUT}" bytes)
if(bytes GREATER_EQUAL 600000)
  message(FATAL_ERROR "the page is ${bytes} bytes, 600,000 or more")
endif()
