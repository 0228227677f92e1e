# One Qt Test executable per *Test.cpp file in the calling folder.
# Usage: quorvale_add_tests(LIBS quorvale_core [other libs...] [EXTRA_SOURCES files...])
function(quorvale_add_tests)
    cmake_parse_arguments(T "" "" "LIBS;EXTRA_SOURCES" ${ARGN})
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    foreach(source IN LISTS test_sources)
        get_filename_component(name ${source} NAME_WE)
        quorvale_add_test(${name} SOURCES ${source} ${T_EXTRA_SOURCES} LIBS ${T_LIBS})
    endforeach()
endfunction()

# A single test executable; its name must be unique across the tree.
function(quorvale_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    # Shared test helpers are included as "support/...".
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    # scripts/run-tests.sh runs these as root, the rest as an unprivileged user.
    if(name IN_LIST QUORVALE_ROOT_TESTS)
        set_tests_properties(${name} PROPERTIES LABELS needs-root)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
