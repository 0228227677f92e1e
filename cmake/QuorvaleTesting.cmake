# Qt Test defines the absolute source folder of each test target in all its
# compiles, which defeats the compiler cache in a clone in another folder.
# Nothing here looks test data up through it (QFINDTESTDATA).
get_target_property(quorvale_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER quorvale_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_SOURCEDIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${quorvale_qt_test_definitions}")

# Every *Test.cpp of a tests/ folder holds one Qt Test class and is one CTest
# entry named after the file. The classes of a folder build into one program,
# "<folder>_tests" (tests/core/archives -> core_archives_tests), whose first
# argument names the class to run: a program per class would cost its own moc
# pass, moc compile and link each. Each CTest entry still runs in a process of
# its own. A test file with its own main() (one that starts itself as a child
# process) stays a program of its own, named after the file.
# A class named in UNREGISTERED is built into the program but gets no entry:
# the folder registers its parts itself (with quorvale_register_test), so a
# long class runs as several entries.
# Usage: quorvale_add_tests(LIBS quorvale_core [other libs...] [EXTRA_SOURCES files...]
#                           [UNREGISTERED classes...])
function(quorvale_add_tests)
    cmake_parse_arguments(T "" "" "LIBS;EXTRA_SOURCES;UNREGISTERED" ${ARGN})
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" program "${folder}_tests")
    set(grouped "")
    foreach(source IN LISTS test_sources)
        get_filename_component(name ${source} NAME_WE)
        file(STRINGS ${source} qt_main REGEX "^[ \t]*QTEST_(GUILESS_|APPLESS_)?MAIN\\(")
        if(qt_main)
            list(APPEND grouped ${source})
        else()
            quorvale_add_test(${name} SOURCES ${source} ${T_EXTRA_SOURCES} LIBS ${T_LIBS})
        endif()
    endforeach()
    if(NOT grouped)
        return()
    endif()
    add_executable(${program} ${grouped} ${T_EXTRA_SOURCES})
    quorvale_setup_test_program(${program} ${T_LIBS} quorvale_testmain)
    # Its <QTest> registers each class instead of defining main().
    target_include_directories(${program} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/grouping)
    foreach(source IN LISTS grouped)
        get_filename_component(name ${source} NAME_WE)
        if(NOT name IN_LIST T_UNREGISTERED)
            quorvale_register_test(${name} ${program} ${name})
        endif()
        set_property(GLOBAL PROPERTY QUORVALE_TEST_PROGRAM_${name} ${program})
        set_property(GLOBAL PROPERTY QUORVALE_TEST_SOURCE_${name} ${source})
    endforeach()
endfunction()

# A single test program; its name must be unique across the tree.
function(quorvale_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    quorvale_setup_test_program(${name} ${T_LIBS})
    quorvale_register_test(${name} ${name})
    set_property(GLOBAL PROPERTY QUORVALE_TEST_PROGRAM_${name} ${name})
endfunction()

# Settings of one test: compile definitions of its own file, and libraries,
# sources and build dependencies of the program it is built into. Does nothing
# when the test is not part of this configuration.
# Usage: quorvale_test_settings(<test> [DEFINITIONS defs...] [LIBS libs...]
#                               [SOURCES files...] [DEPENDS targets...])
function(quorvale_test_settings name)
    cmake_parse_arguments(T "" "" "DEFINITIONS;LIBS;SOURCES;DEPENDS" ${ARGN})
    get_property(program GLOBAL PROPERTY QUORVALE_TEST_PROGRAM_${name})
    if(NOT program)
        return()
    endif()
    get_property(source GLOBAL PROPERTY QUORVALE_TEST_SOURCE_${name})
    if(T_DEFINITIONS)
        if(source)
            set_property(SOURCE ${source} TARGET_DIRECTORY ${program} APPEND PROPERTY COMPILE_DEFINITIONS ${T_DEFINITIONS})
        else()
            target_compile_definitions(${program} PRIVATE ${T_DEFINITIONS})
        endif()
    endif()
    if(T_LIBS)
        target_link_libraries(${program} PRIVATE ${T_LIBS})
    endif()
    if(T_SOURCES)
        target_sources(${program} PRIVATE ${T_SOURCES})
    endif()
    if(T_DEPENDS)
        add_dependencies(${program} ${T_DEPENDS})
    endif()
endfunction()

function(quorvale_setup_test_program target)
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARGN})
    # Shared test helpers are included as "support/...".
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # Qt Test would bake the absolute build folder into every test object,
    # which defeats the compiler cache in a clone in another folder. Nothing
    # here looks test data up through it (QFINDTESTDATA).
    set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ".")
    # Most of a test file's compile is the headers it shares with the other
    # files of its folder: compiled together, they are parsed once per batch.
    # A file with compile definitions of its own stays a compile of its own.
    quorvale_batch_sources(${target})
    # The test files include their own .moc, so AUTOMOC's collected file is
    # empty (or holds the moc of a helper added by quorvale_test_settings):
    # loading the precompiled header would be most of its compile.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The CTest entry `name`, running `command...`.
function(quorvale_register_test name)
    # Tests that need an X server get one of their own from xvfb-run; without
    # it they run offscreen and skip.
    set(on_x OFF)
    set(on_bus OFF)
    if(name IN_LIST QUORVALE_ATSPI_TESTS AND QUORVALE_XVFB_RUN AND QUORVALE_DBUS_RUN_SESSION
       AND QUORVALE_ATSPI_BUS_LAUNCHER)
        set(on_x ON)
        set(on_bus ON)
        set(command ${ARGN})
        list(POP_FRONT command program)
        add_test(NAME ${name} COMMAND ${QUORVALE_DBUS_RUN_SESSION} -- ${PROJECT_SOURCE_DIR}/tests/with-atspi-bus.sh
            ${QUORVALE_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${program}> ${command})
    elseif(name IN_LIST QUORVALE_XVFB_TESTS AND QUORVALE_XVFB_RUN)
        set(on_x ON)
        # Only a leading target name is turned into its path.
        set(command ${ARGN})
        list(POP_FRONT command program)
        add_test(NAME ${name} COMMAND ${QUORVALE_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${program}>
            ${command})
    else()
        add_test(NAME ${name} COMMAND ${ARGN})
    endif()
    # scripts/run-tests.sh runs these as root, the rest as an unprivileged user.
    if(name IN_LIST QUORVALE_ROOT_TESTS)
        set_tests_properties(${name} PROPERTIES LABELS needs-root)
    endif()
    # Offscreen, the tests see one desktop-sized screen (tests/offscreen.json),
    # not the platform's own 800 x 800, so windows keep the sizes they ask for.
    # A program whose cases all skipped did not test anything: CTest shows it
    # as skipped, not passed. Qt Test counts initTestCase and cleanupTestCase as
    # passed, so "2 passed" with skips means no case ran; a skip in initTestCase
    # skips the whole program.
    set_tests_properties(${name} PROPERTIES
        SKIP_REGULAR_EXPRESSION "SKIP   : [A-Za-z0-9_:]*::initTestCase\\(\\);Totals: 2 passed, 0 failed, [1-9][0-9]* skipped"
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/offscreen.json;QT_FORCE_STDERR_LOGGING=1;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1")
    if(on_x)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QT_QPA_PLATFORM=xcb)
    endif()
    if(on_bus)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
                     QUORVALE_ATSPI_BUS_LAUNCHER=${QUORVALE_ATSPI_BUS_LAUNCHER})
    endif()
    # CTest starts the costliest tests first; in a fresh build it has no times
    # of its own yet and would start them in the order declared, leaving a slow
    # one from the last folders to run alone at the end.
    if(name MATCHES "EndToEnd")
        set_tests_properties(${name} PROPERTIES COST 30)
    endif()
endfunction()
