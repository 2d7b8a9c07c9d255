# Puts the style, the module's script, its WebAssembly in hexadecimal, the
# comparison's worker and the page's script into the page's template, in
# place of @STYLE@, @MODULE@, @WASM@, @WORKER@ and @SCRIPT@, so that the page is one file that asks for nothing
# outside itself. Fails when a script would end its
# <script> element early.
# Needs -DTEMPLATE=... -DSTYLE=... -DSCRIPT=... -DMODULE=... -DWASM=... -DWORKER=... -DOUTPUT=...
cmake_minimum_required(VERSION 3.25)
file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
file(READ "${SCRIPT}" script)
file(READ "${WORKER}" worker)
file(READ "${MODULE}" module)
file(READ "${WASM}" wasm HEX)
foreach(part script module worker)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the ${part} holds </script, which would end its element")
  endif()
endforeach()
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@MODULE@" "${module}" page "${page}")
string(REPLACE "@WASM@" "${wasm}" page "${page}")
string(REPLACE "@WORKER@" "${worker}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
file(SIZE "${OUTPUT}" bytes)
if(bytes GREATER 2000000)
  message(FATAL_ERROR "the page is ${bytes} bytes, more than 2 MB")
endif()
