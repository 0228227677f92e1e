# The built-in icon themes and background cats, embedded in quorvale_ui. The
# fixed-size bitmaps of "zentrik" and the cat pictures are rendered from their
# SVG drawings at build time.
set(theme_dir ${CMAKE_CURRENT_SOURCE_DIR}/themes)
set(theme_out ${CMAKE_CURRENT_BINARY_DIR}/theme-assets)

add_executable(RenderThemeAssets ${PROJECT_SOURCE_DIR}/cmake/tools/RenderThemeAssets.cpp)
target_link_libraries(RenderThemeAssets PRIVATE Qt6::Gui Qt6::Svg)
# A build step: leak reports of the toolkit must not fail it.
set(render_env ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen)

file(GLOB theme_icon_sources CONFIGURE_DEPENDS RELATIVE ${theme_dir}/icons
    ${theme_dir}/icons/*/index.theme ${theme_dir}/icons/*/scalable/*.svg)
set(theme_icon_files "")
foreach(file IN LISTS theme_icon_sources)
    list(APPEND theme_icon_files ${theme_dir}/icons/${file})
endforeach()

file(GLOB zentrik_svgs CONFIGURE_DEPENDS ${theme_dir}/icons/zentrik/scalable/*.svg)
# One run per drawing renders all its sizes.
set(icon_sizes 8 16 22 24 32 48 64 256)
set(icon_folders "")
foreach(size IN LISTS icon_sizes)
    list(APPEND icon_folders ${theme_out}/icons/zentrik/${size}x${size})
endforeach()
set(rendered_icons "")
foreach(svg IN LISTS zentrik_svgs)
    get_filename_component(name ${svg} NAME_WE)
    set(outputs "")
    set(size_args "")
    foreach(size IN LISTS icon_sizes)
        set(png ${theme_out}/icons/zentrik/${size}x${size}/${name}.png)
        list(APPEND outputs ${png})
        list(APPEND size_args ${size} ${png})
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folders}
        COMMAND ${render_env} $<TARGET_FILE:RenderThemeAssets> icon ${svg} ${size_args}
        DEPENDS ${svg} RenderThemeAssets VERBATIM)
    list(APPEND rendered_icons ${outputs})
endforeach()

file(GLOB cat_svgs CONFIGURE_DEPENDS ${theme_dir}/backgrounds/*.svg)
set(rendered_cats "")
foreach(svg IN LISTS cat_svgs)
    get_filename_component(name ${svg} NAME_WE)
    set(picture ${theme_out}/backgrounds/${name})
    add_custom_command(OUTPUT ${picture}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${theme_out}/backgrounds
        COMMAND ${render_env} $<TARGET_FILE:RenderThemeAssets> cat ${svg} ${picture}
        DEPENDS ${svg} RenderThemeAssets VERBATIM)
    list(APPEND rendered_cats ${picture})
endforeach()

qt_add_resources(quorvale_ui theme_icons PREFIX "/icons" BASE ${theme_dir}/icons FILES ${theme_icon_files})
qt_add_resources(quorvale_ui theme_rendered_icons PREFIX "/icons" BASE ${theme_out}/icons FILES ${rendered_icons})
qt_add_resources(quorvale_ui theme_backgrounds PREFIX "/backgrounds" BASE ${theme_out}/backgrounds FILES ${rendered_cats})
