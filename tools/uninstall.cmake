# Removes what `cmake --install` of a build puts under a prefix (and DESTDIR,
# when set), whether or not that install was the last one made from it: the
# list comes from a fresh install into a scratch folder.
#   cmake -DBUILD=dir -DPREFIX=/usr/local -P uninstall.cmake

file(REAL_PATH ${BUILD} BUILD)
set(scratch ${BUILD}/uninstall-scratch)
file(REMOVE_RECURSE ${scratch})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch} ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${scratch}${PREFIX} ${scratch}/*)
file(REMOVE_RECURSE ${scratch})

set(root "$ENV{DESTDIR}${PREFIX}")
foreach(file IN LISTS installed)
    if(EXISTS ${root}/${file} OR IS_SYMLINK ${root}/${file})
        message(STATUS "Removing: ${root}/${file}")
        file(REMOVE ${root}/${file})
    endif()
endforeach()

# The program's own documentation folder goes too once empty; the shared
# folders (bin, share/applications, ...) stay.
foreach(file IN LISTS installed)
    if(file MATCHES "^(share/doc/[^/]+)/")
        file(GLOB left ${root}/${CMAKE_MATCH_1}/*)
        if(IS_DIRECTORY ${root}/${CMAKE_MATCH_1} AND NOT left)
            file(REMOVE_RECURSE ${root}/${CMAKE_MATCH_1})
        endif()
    endif()
endforeach()
