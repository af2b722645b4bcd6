# Installs the build into an empty staging folder (DESTDIR) with `make install`
# and checks that it holds exactly the expected files, all under the prefix,
# and that the program is stripped.
#   cmake -DMAKE=make -DSOURCE=dir -DBUILD=dir -DSTAGE=dir -DPREFIX=/usr/local -DAPP_ID=id [-DUNINSTALL=script]
#         -P staged_install.cmake

include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

file(REMOVE_RECURSE ${STAGE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
            ${MAKE} --no-print-directory -C ${SOURCE} install INSTALLED_BUILD=${BUILD} PREFIX=${PREFIX}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "make install failed: ${failed}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${STAGE}${PREFIX} ${STAGE}/*)
list(SORT installed)
if(NOT installed STREQUAL expected_files)
    string(REPLACE ";" "\n  " installed "${installed}")
    string(REPLACE ";" "\n  " expected_files "${expected_files}")
    message(FATAL_ERROR "the staged install under ${PREFIX} holds\n  ${installed}\nbut should hold\n  ${expected_files}")
endif()

# The menu entry and the metadata name the installed icon, and it draws.
set(share ${STAGE}${PREFIX}/share)
set(icon ${share}/icons/hicolor/scalable/apps/${APP_ID}.svg)
file(STRINGS ${share}/applications/${APP_ID}.desktop desktop_icon REGEX "^Icon=")
if(NOT desktop_icon STREQUAL "Icon=${APP_ID}")
    message(FATAL_ERROR "the menu entry names the icon \"${desktop_icon}\", not Icon=${APP_ID}")
endif()
file(READ ${share}/metainfo/${APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<icon type=\"stock\">${APP_ID}</icon>")
    message(FATAL_ERROR "the metadata does not name the icon ${APP_ID}")
endif()
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    execute_process(COMMAND ${RSVG_CONVERT} --width 48 --output ${STAGE}-icon-48.png ${icon}
        RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "the icon does not draw: ${errors}")
    endif()
endif()

# No symbol table and no debug information: only what the program needs to run.
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} --section-headers --wide ${STAGE}${PREFIX}/bin/Velmora
    OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
if(sections MATCHES "\\.(symtab|debug_[a-z]+)")
    message(FATAL_ERROR "the installed program is not stripped: it holds .${CMAKE_MATCH_1}")
endif()

# With UNINSTALL (the uninstall script), removes it all again: no file may be
# left, nor the program's documentation folder.
if(UNINSTALL)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} -DBUILD=${BUILD} -DPREFIX=${PREFIX}
                -P ${UNINSTALL}
        COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE left LIST_DIRECTORIES false ${STAGE}/*)
    if(left OR EXISTS ${STAGE}${PREFIX}/share/doc/velmora)
        message(FATAL_ERROR "uninstalling left ${left}")
    endif()
endif()
