# The program on an X server whose screen Qt cannot draw on (8-bit colour):
# it ends at once with exit code 1 and one line on standard error that says
# why, instead of crashing at its first paint.
# -D XVFB_RUN=... -D PROGRAM=...
execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x8 -nolisten tcp" ${PROGRAM}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE error
    TIMEOUT 60)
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
