# Puts the style, the module's script, its WebAssembly in hexadecimal, the
# module's interface, the comparison's worker and the page's scripts into
# the page's template, in place of @STYLE@, @MODULE@, @WASM@, @INTERFACE@,
# @WORKER@ and @SCRIPT@, so that the page is one file that asks for nothing
# outside itself. The page's scripts, a list in the order they are read,
# share one function's scope. Fails when a script would end its <script>
# element early, and when the page passes 2 MB.
# Needs -DTEMPLATE=... -DSTYLE=... -DMODULE=... -DWASM=... -DINTERFACE=...
# -DWORKER=... -DSCRIPTS=a.js|b.js -DOUTPUT=...
cmake_minimum_required(VERSION 3.25)
file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
file(READ "${INTERFACE}" interface)
file(READ "${WORKER}" worker)
file(READ "${MODULE}" module)
file(READ "${WASM}" wasm HEX)
set(script "\"use strict\";\n(() => {\n")
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
foreach(part IN LISTS SCRIPTS)
  file(READ "${part}" text)
  string(APPEND script "${text}\n")
endforeach()
string(APPEND script "})();\n")
foreach(part script module interface worker)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the ${part} holds </script, which would end its element")
  endif()
endforeach()
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@MODULE@" "${module}" page "${page}")
string(REPLACE "@WASM@" "${wasm}" page "${page}")
string(REPLACE "@INTERFACE@" "${interface}" page "${page}")
string(REPLACE "@WORKER@" "${worker}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
file(SIZE "${OUTPUT}" bytes)
if(bytes GREATER 2000000)
  message(FATAL_ERROR "the page is ${bytes} bytes, more than 2 MB")
endif()
