# Builds the Windows zip with CPack from a cross-build and checks what it
# holds: a folder with Velmora.exe and README.txt, nothing else, the text in
# Windows line endings. Leaves the executable in OUTPUT/unpacked for further
# checks.
#   cmake -DBUILD=dir -DOUTPUT=dir -DFOLDER=name -P windows_zip.cmake

file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND cpack --config ${BUILD}/CPackConfig.cmake -G ZIP -B ${OUTPUT} RESULT_VARIABLE failed)
set(zip ${OUTPUT}/${FOLDER}.zip)
if(failed OR NOT EXISTS ${zip})
    message(FATAL_ERROR "cpack did not make ${zip}")
endif()

file(MAKE_DIRECTORY ${OUTPUT}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${OUTPUT}/unpacked
    COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${OUTPUT}/unpacked ${OUTPUT}/unpacked/*)
list(SORT files)
if(NOT files STREQUAL "${FOLDER}/README.txt;${FOLDER}/Velmora.exe")
    message(FATAL_ERROR "the zip holds ${files}")
endif()

# Byte by byte, as file(READ) drops carriage returns from text.
file(READ ${OUTPUT}/unpacked/${FOLDER}/README.txt text HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${text}")
string(REGEX MATCHALL "0d 0a " crlf "${bytes}")
string(REGEX MATCHALL "0a " lf "${bytes}")
list(LENGTH crlf crlf)
list(LENGTH lf lf)
if(crlf EQUAL 0 OR NOT crlf EQUAL lf)
    message(FATAL_ERROR "README.txt has ${lf} line ends, ${crlf} of them CRLF")
endif()
