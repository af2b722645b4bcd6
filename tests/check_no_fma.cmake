# Fails when the disassembly of LIBRARY holds a fused multiply-add.
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
    OUTPUT_VARIABLE disassembly RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[ \t]v?f(n)?m(add|sub)[0-9a-z]*[ \t]" fused "${disassembly}")
if(fused)
    list(REMOVE_DUPLICATES fused)
    message(FATAL_ERROR "fused multiply-add in ${LIBRARY}: ${fused}")
endif()
message(STATUS "no fused multiply-add in ${LIBRARY}")
