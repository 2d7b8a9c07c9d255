# Configures the project as on a machine without GoogleTest, then builds and
# runs hashchain there: configuring must say that the tests are skipped and
# why, the program must build, and the tests that stand in for the missing
# ones must fail, naming the package to install.
# Needs -DSOURCE_DIR=... -DWORK_DIR=... -DCOMPILER=...
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -DCMAKE_CXX_COMPILER=${COMPILER}
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DHASHCHAIN_TESTS=ON
                OUTPUT_VARIABLE said ERROR_VARIABLE complained RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring without GoogleTest failed: ${complained}")
endif()
if(NOT said MATCHES "tests are skipped: GoogleTest was not found \\(Debian: apt-get install libgtest-dev\\)")
  message(FATAL_ERROR "configuring did not say that the tests are skipped:\n${said}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" --target hashchain --parallel
                OUTPUT_QUIET ERROR_VARIABLE complained RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building hashchain without GoogleTest failed: ${complained}")
endif()
execute_process(COMMAND "${WORK_DIR}/hashchain" --version RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "hashchain built without GoogleTest does not run: ${status}")
endif()
execute_process(COMMAND ctest --test-dir "${WORK_DIR}" --output-on-failure -R need_libgtest-dev
                OUTPUT_VARIABLE said RESULT_VARIABLE status)
if(status EQUAL 0 OR NOT said MATCHES "install it \\(Debian: apt-get install libgtest-dev\\)")
  message(FATAL_ERROR "without GoogleTest the tests passed, or did not say what to install:\n${said}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
