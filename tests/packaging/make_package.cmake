# `make package` builds the Debian package from the Linux packages alone: with
# no Windows cross compiler on PATH it neither installs one nor builds the
# Windows zip, and with one there it builds the zip as well. Make is asked
# what it would run (make -n), under a PATH that holds only a shell, nproc
# and, for the second run, a stand-in for the cross compiler.
#   cmake -DMAKE=make -DSOURCE=dir -DSCRATCH=dir -P make_package.cmake

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/bin)
foreach(tool sh nproc)
    find_program(path_of_${tool} ${tool} REQUIRED)
    file(CREATE_LINK ${path_of_${tool}} ${SCRATCH}/bin/${tool} SYMBOLIC)
endforeach()

function(planned_commands out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env PATH=${SCRATCH}/bin ${MAKE} --no-print-directory -n -C ${SOURCE} package
        OUTPUT_VARIABLE commands ERROR_VARIABLE errors RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "make -n package failed: ${errors}")
    endif()
    set(${out} "${commands}" PARENT_SCOPE)
endfunction()

planned_commands(without_cross_compiler)
if(NOT without_cross_compiler MATCHES "cpack --config build/release/CPackConfig.cmake")
    message(FATAL_ERROR "without a cross compiler, make package does not build the Debian package:\n"
                        "${without_cross_compiler}")
endif()
if(without_cross_compiler MATCHES "mingw|wine|windows")
    message(FATAL_ERROR "without a cross compiler, make package still reaches for the Windows toolchain:\n"
                        "${without_cross_compiler}")
endif()

file(CREATE_LINK ${path_of_sh} ${SCRATCH}/bin/i686-w64-mingw32-g++ SYMBOLIC)
planned_commands(with_cross_compiler)
foreach(package build/release build/windows-x86)
    if(NOT with_cross_compiler MATCHES "cpack --config ${package}/CPackConfig.cmake")
        message(FATAL_ERROR "with a cross compiler, make package does not package ${package}:\n${with_cross_compiler}")
    endif()
endforeach()
if(with_cross_compiler MATCHES "wine")
    message(FATAL_ERROR "make package installs Wine, which only the tests need:\n${with_cross_compiler}")
endif()
