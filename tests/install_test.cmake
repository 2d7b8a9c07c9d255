# Installs the build into a fresh prefix, then runs the installed programs'
# --version and checks that both manual pages are in place.
# Needs -DBUILD_DIR=... -DPREFIX=... -DVERSION=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(program hashchain hashchain-compare hashchain-explain)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version
                  OUTPUT_VARIABLE said RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "installed ${program} --version: status ${status}, said '${said}'")
  endif()
  if(NOT EXISTS "${PREFIX}/share/man/man1/${program}.1")
    message(FATAL_ERROR "no manual page ${PREFIX}/share/man/man1/${program}.1")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
