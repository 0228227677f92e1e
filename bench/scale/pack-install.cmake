# The pack install at players' sizes (bench/scale/pack-install.sh): the packs'
# fixtures and the loopback server of the lookups are the tests' own, built
# here since the benchmark build has no tests.
if(TARGET quorvale_modpacks AND TARGET quorvale_ui AND TARGET quorvale_application)
    add_executable(pack-install-scale-bench ${CMAKE_CURRENT_LIST_DIR}/PackInstallScaleBench.cpp
                                            ${PROJECT_SOURCE_DIR}/tests/support/TestHttpServer.cpp)
    target_include_directories(pack-install-scale-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/support
                                                                ${PROJECT_SOURCE_DIR}/tests/modpacks)
    target_link_libraries(pack-install-scale-bench PRIVATE quorvale_modpacks quorvale_ui quorvale_application LibArchive::LibArchive Qt6::Network
                                                           Qt6::Test Qt6::Widgets)
endif()
