# What keeps the many small test programs cheap to build.
#
# One precompiled header of the Qt Core and standard headers nearly every file
# includes, compiled once (target quorvale_pch) and reused by every target that
# links Qt. It holds nothing that depends on per-target definitions (Qt Core's
# headers test no QT_*_LIB macro), so one header serves libraries and tests.
set(QUORVALE_PCH_HEADERS
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QObject> <QPointer>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTemporaryDir> <QTimer> <QUrl>
    <algorithm> <expected> <functional> <memory> <optional> <utility> <vector>)

function(quorvale_add_pch_owner)
    set(source ${PROJECT_BINARY_DIR}/quorvale_pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Owner of the shared precompiled header.\n")
    add_library(quorvale_pch OBJECT ${source})
    target_link_libraries(quorvale_pch PRIVATE Qt6::Core)
    target_precompile_headers(quorvale_pch PRIVATE ${QUORVALE_PCH_HEADERS})
    # Clang records the time of every header in the header file it writes and
    # refuses it when one differs: a copy from the compiler cache in another
    # clone would be refused.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(quorvale_pch PRIVATE -Xclang -fno-pch-timestamp)
    endif()
endfunction()

# Every library and program below `dir` that links Qt (directly or through a
# project library) reuses the shared precompiled header.
function(quorvale_reuse_pch dir)
    if(NOT QUORVALE_PCH)
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target STREQUAL quorvale_pch)
            continue()
        endif()
        get_target_property(libs ${target} LINK_LIBRARIES)
        # The standard-library-only libraries bring no Qt along.
        list(REMOVE_ITEM libs quorvale_nbt quorvale_murmur2)
        if(libs MATCHES "Qt6::|quorvale_")
            target_precompile_headers(${target} REUSE_FROM quorvale_pch)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        quorvale_reuse_pch(${subdir})
    endforeach()
endfunction()

# The libraries under `dir`, recursively, into the variable `out`.
function(quorvale_collect_libraries dir out)
    set(found "")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY)$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        quorvale_collect_libraries(${subdir} sub)
        list(APPEND found ${sub})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
