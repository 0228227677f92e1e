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
    # Qt Test would bake the absolute build folder into every test object,
    # which defeats the compiler cache in a clone in another folder. Nothing
    # here looks test data up through it (QFINDTESTDATA).
    set_target_properties(${name} PROPERTIES QT_TESTCASE_BUILDDIR ".")
    add_test(NAME ${name} COMMAND ${name})
    # scripts/run-tests.sh runs these as root, the rest as an unprivileged user.
    if(name IN_LIST QUORVALE_ROOT_TESTS)
        set_tests_properties(${name} PROPERTIES LABELS needs-root)
    endif()
    # A program whose cases all skipped did not test anything: CTest shows it
    # as skipped, not passed. Qt Test counts initTestCase and cleanupTestCase as
    # passed, so "2 passed" with skips means no case ran; a skip in initTestCase
    # skips the whole program.
    set_tests_properties(${name} PROPERTIES
        SKIP_REGULAR_EXPRESSION "SKIP   : [A-Za-z0-9_:]*::initTestCase\\(\\);Totals: 2 passed, 0 failed, [1-9][0-9]* skipped"
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
