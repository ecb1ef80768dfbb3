# Compiles a file that includes `header` with the include roots a layer's files see: its
# own and those of every layer it links. FAILS: configuring stops when it builds; BUILDS:
# configuring stops when it does not.
function(coffrel_layer_roots target out)
    set(roots)
    get_property(own GLOBAL PROPERTY COFFREL_LAYER_ROOTS_${target})
    list(APPEND roots ${own})
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
        if(TARGET ${link} AND link MATCHES "^coffrel_")
            coffrel_layer_roots(${link} below)
            list(APPEND roots ${below})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES roots)
    set(${out} ${roots} PARENT_SCOPE)
endfunction()

function(coffrel_check_layer target header expectation)
    coffrel_layer_roots(${target} roots)
    # Compiled only: the file has nothing to link.
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    string(MAKE_C_IDENTIFIER "${target}_${header}" name)
    set(source "${CMAKE_BINARY_DIR}/layer_check/${name}.cpp")
    file(WRITE "${source}" "#include \"${header}\"\n")
    try_compile(built "${CMAKE_BINARY_DIR}/layer_check/${name}"
        SOURCES "${source}"
        CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${roots}"
        LINK_LIBRARIES Qt6::Widgets Qt6::DBus Qt6::Network pugixml::pugixml
        CXX_STANDARD 20
        OUTPUT_VARIABLE log)
    if(expectation STREQUAL "FAILS" AND built)
        message(FATAL_ERROR "${target} can include ${header} of a layer above it")
    endif()
    # Not found, rather than broken for another reason (GCC and Clang word it differently).
    if(expectation STREQUAL "FAILS"
       AND NOT log MATCHES "${header}: No such file"
       AND NOT log MATCHES "'${header}' file not found")
        message(FATAL_ERROR "${target} including ${header} failed for another reason:\n${log}")
    endif()
    if(expectation STREQUAL "BUILDS" AND NOT built)
        message(FATAL_ERROR "${target} cannot include ${header} of a layer below it:\n${log}")
    endif()
    message(STATUS "Layers: ${target} including ${header} ${expectation}")
endfunction()
