# Under AddressSanitizer every test runs with the same sanitizer options and
# leak suppressions, however ctest is started (with the test preset or a
# plain `ctest` in the build folder). The real program, started by the
# end-to-end tests, inherits them.

if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    set(VELMORA_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
else()
    set(VELMORA_SANITIZER_ENVIRONMENT "")
endif()

# Adds the sanitizer environment to every test of the current directory.
# Deferred to the end of the directory, after its tests set their own.
function(velmora_sanitizer_environment_for_tests)
    if(NOT VELMORA_SANITIZER_ENVIRONMENT)
        return()
    endif()
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${VELMORA_SANITIZER_ENVIRONMENT})
    endforeach()
endfunction()

macro(velmora_sanitizer_environment_at_end)
    cmake_language(DEFER CALL velmora_sanitizer_environment_for_tests)
endmacro()

# The same for the tests found in a GoogleTest program, which come to be only
# when ctest runs: a file that ctest reads after the list of those tests.
# Call after gtest_discover_tests(target).
function(velmora_sanitizer_environment_for_gtest target)
    if(NOT VELMORA_SANITIZER_ENVIRONMENT)
        return()
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_sanitizer_environment.cmake)
    file(WRITE ${script}
        "foreach(test IN LISTS ${target}_TESTS)\n"
        "    set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${VELMORA_SANITIZER_ENVIRONMENT}\")\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
