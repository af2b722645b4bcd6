# The program on an X server whose screen Qt cannot draw on (8-bit colour):
# it ends at once with exit code 1 and one line on standard error that says
# why, instead of crashing at its first paint.
# -D XVFB_RUN=... -D PROGRAM=...
#
# The program's own exit code and standard error are kept in files, apart
# from xvfb-run's: its clean-up after a program this quick has now and then
# failed, and then it ends with 5 whatever the program did.
set(status_file "${CMAKE_CURRENT_BINARY_DIR}/undrawable_display.status")
set(error_file "${CMAKE_CURRENT_BINARY_DIR}/undrawable_display.stderr")
file(REMOVE "${status_file}" "${error_file}")
execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x8 -nolisten tcp -noreset"
        sh -c "\"$0\" 2>\"$1\"; echo $? >\"$2\"" ${PROGRAM} ${error_file} ${status_file}
    RESULT_VARIABLE run_result
    OUTPUT_VARIABLE run_output
    ERROR_VARIABLE run_error
    TIMEOUT 60)
if(NOT EXISTS "${status_file}")
    message(FATAL_ERROR "the program did not run (xvfb-run ended with ${run_result}):\n${run_error}")
endif()
file(READ "${status_file}" result)
string(STRIP "${result}" result)
file(READ "${error_file}" error)
if(NOT result STREQUAL "1")
    message(FATAL_ERROR "the program ended with ${result}, not 1; it wrote:\n${error}")
endif()
if(NOT error MATCHES "^Velmora: [^\n]+\n$")
    message(FATAL_ERROR "standard error is not one line naming the program:\n${error}")
endif()
if(NOT error MATCHES "8-bit")
    message(FATAL_ERROR "standard error does not say what the display lacks:\n${error}")
endif()
message(STATUS "${error}")
