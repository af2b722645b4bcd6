# The Windows program as a zip: Velmora.exe and a short text on what it is,
# in a folder named after the package.

install(TARGETS Velmora RUNTIME DESTINATION .)

# Notepad on older Windows shows nothing but one long line without CRLF; the
# wrapped description brings line ends of its own.
string(REPLACE "\n" "\r\n" VELMORA_DESCRIPTION_WRAPPED "${VELMORA_DESCRIPTION_WRAPPED}")
configure_file(windows/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
    set(windows_architecture x86)
else()
    set(windows_architecture x64)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-${windows_architecture})
