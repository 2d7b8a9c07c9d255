# Renders a manual page as man does for 80 columns and fails on any line
# wider than 80. Needs -DGROFF=... -DPAGE=...
execute_process(COMMAND "${GROFF}" -man -Tascii -rLL=78n -P-cbou "${PAGE}"
                OUTPUT_VARIABLE rendered RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${PAGE}: ${status}")
endif()
# Backslashes and semicolons would change how CMake splits the list.
string(REPLACE "\\" "/" rendered "${rendered}")
string(REPLACE ";" "," rendered "${rendered}")
string(REPLACE "\n" ";" lines "${rendered}")
foreach(line IN LISTS lines)
  string(LENGTH "${line}" length)
  if(length GREATER 80)
    message(FATAL_ERROR "${PAGE}: a line of ${length} columns:\n${line}")
  endif()
endforeach()
