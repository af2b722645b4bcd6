# The Linux program: the executable, its menu entry, its software-centre
# metadata, its manual page and its copyright notice; packaged as a .deb.

include(GNUInstallDirs)

install(TARGETS Velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The changelog's newest entry must name this version; its date is the
# release date in the metadata.
set(changelog ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${changelog} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${CPACK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "${changelog} starts with \"${newest}\"; its newest entry must be version ${PROJECT_VERSION}")
endif()
file(STRINGS ${changelog} signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT signature MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "${changelog}: no date in \"${signature}\"")
endif()
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
set(VELMORA_RELEASE_DATE ${year}-${month}-${day})

set(generated ${CMAKE_CURRENT_BINARY_DIR}/linux)
# The menu's category for the entry and the metadata; the metadata must say it
# itself once it names an icon.
set(VELMORA_CATEGORY Education)
configure_file(linux/velmora.desktop.in ${generated}/${VELMORA_APP_ID}.desktop @ONLY)
configure_file(linux/velmora.metainfo.xml.in ${generated}/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The menu icon: one frame of the display, drawn by the program's own frame
# composition into a scalable picture.
add_executable(velmora_frame_icon linux/frameicon.cpp)
target_link_libraries(velmora_frame_icon PRIVATE motion velmora_design)
set(icon ${generated}/${VELMORA_APP_ID}.svg)
add_custom_command(OUTPUT ${icon} COMMAND velmora_frame_icon ${icon} DEPENDS velmora_frame_icon VERBATIM)
add_custom_target(velmora_icon ALL DEPENDS ${icon})
install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages and changelogs are installed compressed, without a timestamp
# in the gzip header so that the same sources give the same package.
find_program(GZIP gzip REQUIRED)
function(velmora_gzip source target)
    add_custom_command(OUTPUT ${target}
        COMMAND ${GZIP} -9 -n -c ${source} > ${target}
        DEPENDS ${source}
        VERBATIM)
endfunction()

string(SUBSTRING "${VELMORA_SUMMARY}" 0 1 first)
string(SUBSTRING "${VELMORA_SUMMARY}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(VELMORA_SUMMARY_LOWER "${first}${rest}")
configure_file(linux/Velmora.1.in ${generated}/Velmora.1 @ONLY)
velmora_gzip(${generated}/Velmora.1 ${generated}/Velmora.1.gz)
velmora_gzip(${changelog} ${generated}/changelog.gz)

add_custom_target(velmora_compressed_docs ALL DEPENDS ${generated}/Velmora.1.gz ${generated}/changelog.gz)
install(FILES ${generated}/Velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES debian/copyright ${generated}/changelog.gz DESTINATION ${docdir})

# The Debian package: its dependencies come from the libraries the
# executable links, as dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The caption and step box look for a Japanese Gothic face and fall back to
# whatever sans face there is, so the font is recommended, not required. On
# a Wayland desktop the program runs natively with Qt's Wayland platform
# plugin, and through XWayland without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(VELMORA_PACKAGE_MAINTAINER "Seed 8d02c931 maintainers <maintainers@users.noreply.c-seed-8d02c931.example>"
    CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_PACKAGE_MAINTAINER}")
