# Builds the Debian package with CPack into an empty folder and checks what it
# holds: exactly the expected files under /usr, and the libraries the program
# links among its dependencies.
#   cmake -DBUILD=dir -DOUTPUT=dir -DPACKAGE=file -DAPP_ID=id -P debian_package.cmake

include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND cpack --config ${BUILD}/CPackConfig.cmake -G DEB -B ${OUTPUT} RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${PACKAGE})
    message(FATAL_ERROR "cpack did not make ${PACKAGE}")
endif()

execute_process(COMMAND dpkg-deb --fsys-tarfile ${PACKAGE} OUTPUT_FILE ${OUTPUT}/data.tar COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${OUTPUT}/data.tar OUTPUT_VARIABLE entries COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" entries "${entries}")
set(files "")
foreach(entry IN LISTS entries)
    if(entry MATCHES "^\\./usr/(.*[^/])$")
        list(APPEND files ${CMAKE_MATCH_1})
    elseif(entry AND NOT entry MATCHES "/$")
        list(APPEND files "outside /usr: ${entry}")
    endif()
endforeach()
list(SORT files)
if(NOT files STREQUAL expected_files)
    message(FATAL_ERROR "the package holds ${files}\nbut should hold ${expected_files}")
endif()

# Dependencies as dpkg-shlibdeps computed them from the linked libraries.
execute_process(COMMAND dpkg-deb --field ${PACKAGE} Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
foreach(library libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6)
    if(NOT depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
        message(FATAL_ERROR "Depends (${depends}) does not require a version of ${library}")
    endif()
endforeach()

# Recommended: the font the caption asks for, and the Wayland platform plugin.
execute_process(COMMAND dpkg-deb --field ${PACKAGE} Recommends OUTPUT_VARIABLE recommends COMMAND_ERROR_IS_FATAL ANY)
foreach(package fonts-ipafont-gothic qt6-wayland)
    if(NOT recommends MATCHES "(^|, )${package}(,|$|\n)")
        message(FATAL_ERROR "Recommends (${recommends}) does not name ${package}")
    endif()
endforeach()
