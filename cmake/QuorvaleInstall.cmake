# What `cmake --install` puts under the prefix: the program in bin/, its jars
# in share/QuorvaleLauncher/ (the program looks there, beside its own folder's
# parent), the desktop entry and the application icon in the hicolor theme.
include(GNUInstallDirs)
set(QUORVALE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/QuorvaleLauncher)

if(TARGET quorvale-launcher)
    install(TARGETS quorvale-launcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A build with shared project libraries installs them beside each other in
    # a folder of their own; the program and each library find them from there.
    if(QUORVALE_SHARED_LIBS)
        quorvale_collect_libraries(${PROJECT_SOURCE_DIR}/src quorvale_libraries)
        set(libdir ${CMAKE_INSTALL_LIBDIR}/quorvale-launcher)
        file(RELATIVE_PATH to_libs ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${libdir})
        set_target_properties(quorvale-launcher PROPERTIES INSTALL_RPATH "$ORIGIN/${to_libs}")
        foreach(lib IN LISTS quorvale_libraries)
            set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
        endforeach()
        install(TARGETS ${quorvale_libraries} LIBRARY DESTINATION ${libdir})
    endif()
endif()

foreach(jar RuntimeProbe Ignite IgniteLegacy)
    if(TARGET ${jar})
        get_target_property(jar_file ${jar} JAR_FILE)
        install(FILES ${jar_file} DESTINATION ${QUORVALE_INSTALL_DATADIR})
    endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/share/org.quorvale.QuorvaleLauncher.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon at the sizes desktops look for, drawn from the logo (the scalable
# drawing itself is installed with the logo in src/ui).
if(TARGET RenderThemeAssets)
    set(logo ${PROJECT_SOURCE_DIR}/src/ui/logo/org.quorvale.QuorvaleLauncher.svg)
    set(icon_out ${PROJECT_BINARY_DIR}/app-icon)
    set(outputs "")
    set(size_args "")
    foreach(size 16 22 24 32 48 64 128 256)
        set(png ${icon_out}/${size}x${size}/org.quorvale.QuorvaleLauncher.png)
        list(APPEND outputs ${png})
        list(APPEND size_args ${size} ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    list(TRANSFORM outputs REPLACE "/[^/]*$" "" OUTPUT_VARIABLE icon_folders)
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folders}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:RenderThemeAssets> icon ${logo} ${size_args}
        DEPENDS ${logo} RenderThemeAssets VERBATIM)
    add_custom_target(quorvale_app_icons ALL DEPENDS ${outputs})
    # A build of the program alone (run.sh) can be installed as it is.
    if(TARGET quorvale-launcher)
        add_dependencies(quorvale-launcher quorvale_app_icons)
    endif()
endif()

# The install test (tests/application/InstallTest) installs the build into a
# temporary prefix: building it builds everything it installs. It runs as
# root under scripts/run-tests.sh, since the install writes its manifest into
# the build folder.
if(QUORVALE_TESTS)
    set(installed_targets "")
    foreach(target quorvale-launcher quorvale_app_icons RuntimeProbe Ignite IgniteLegacy)
        if(TARGET ${target})
            list(APPEND installed_targets ${target})
        endif()
    endforeach()
    quorvale_test_settings(InstallTest DEPENDS ${installed_targets}
        DEFINITIONS QUORVALE_CMAKE="${CMAKE_COMMAND}" QUORVALE_BUILD_DIR="${PROJECT_BINARY_DIR}")
endif()
