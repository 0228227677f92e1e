# Compiles a target's .cpp files in batches of 16, one translation unit each,
# so that the headers they share are parsed once per batch.
#
# CMake's own batching (UNITY_BUILD) names each file by its absolute path, so a
# clone in another folder compiles other text and misses the compiler cache.
# These batch files name their files relative to themselves instead.
#
# Files stay compiles of their own when they carry compile definitions, options
# or include folders of their own, are generated, or are marked
# SKIP_UNITY_BUILD_INCLUSION. The batches are written once every directory has
# been read, so properties set after quorvale_batch_sources() still count.

set(QUORVALE_BATCH_SIZE 16)

function(quorvale_batch_sources target)
    if(QUORVALE_UNITY)
        set_property(GLOBAL APPEND PROPERTY QUORVALE_BATCHED_TARGETS ${target})
    endif()
endfunction()

function(_quorvale_write_batch target dir index files)
    set(file "${dir}/batch_${index}.cpp")
    set(content "/* generated: files compiled together */\n")
    foreach(path IN LISTS files)
        file(RELATIVE_PATH rel "${dir}" "${path}")
        string(APPEND content "#include \"${rel}\"\n")
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        set_property(GLOBAL APPEND PROPERTY QUORVALE_BATCHED_FILES "${path}")
    endforeach()
    # Written only when it changes, so that a new configure compiles nothing.
    file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
    target_sources(${target} PRIVATE "${file}")
endfunction()

function(_quorvale_write_batches)
    get_property(targets GLOBAL PROPERTY QUORVALE_BATCHED_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        get_target_property(srcdir ${target} SOURCE_DIR)
        get_target_property(bindir ${target} BINARY_DIR)
        set(dir "${bindir}/${target}_batches")
        set(batch "")
        set(index 0)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.cpp$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${srcdir}" OUTPUT_VARIABLE path)
            set(own FALSE)
            # A file an earlier target of this folder batched is header-only
            # there by our doing; its own properties are still checked here.
            get_property(batched GLOBAL PROPERTY QUORVALE_BATCHED_FILES)
            foreach(property GENERATED SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_DEFINITIONS
                    COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
                if(property STREQUAL "HEADER_FILE_ONLY" AND "${path}" IN_LIST batched)
                    continue()
                endif()
                get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
                if(value)
                    set(own TRUE)
                endif()
            endforeach()
            if(own)
                continue()
            endif()
            list(APPEND batch "${path}")
            list(LENGTH batch count)
            if(count EQUAL QUORVALE_BATCH_SIZE)
                _quorvale_write_batch(${target} "${dir}" ${index} "${batch}")
                math(EXPR index "${index} + 1")
                set(batch "")
            endif()
        endforeach()
        if(batch)
            _quorvale_write_batch(${target} "${dir}" ${index} "${batch}")
        endif()
    endforeach()
endfunction()

if(QUORVALE_UNITY)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _quorvale_write_batches)
endif()
