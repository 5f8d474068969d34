# One test executable per unit; tests link the library they test.
#   pelmora_add_test(NAME SOURCES file... [LIBS target...] [DEPENDS target...] [ENVIRONMENT VAR=value...])
# Every test runs headless under the C locale; ENVIRONMENT adds to that.
function(pelmora_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS;DEPENDS;ENVIRONMENT")
    add_executable(${name} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELMORA_BINARY_ROOT}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test ${arg_LIBS})
    target_compile_definitions(${name} PRIVATE
        PELMORA_SOURCE_DIR="${PELMORA_SOURCE_ROOT}"
        PELMORA_BIN_DIR="${PELMORA_BIN_DIR}")
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    if(PELMORA_SANITIZE AND name IN_LIST PELMORA_WEBENGINE_TESTS)
        target_sources(${name} PRIVATE ${PELMORA_SOURCE_ROOT}/tests/support/asan_webengine_options.cpp)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;${arg_ENVIRONMENT}"
        TIMEOUT 300)
endfunction()

# The version resource compiled into each program (read by TkAppInfo).
function(pelmora_add_version_resource target product comments)
    set(PELMORA_PRODUCT_NAME "${product}")
    set(PELMORA_COMMENTS "${comments}")
    set(PELMORA_INTERNAL_NAME "${target}")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version)
    configure_file(${PELMORA_SOURCE_ROOT}/common/core/version_info.ini.in ${out}/version_info.ini @ONLY)
    qt_add_resources(${target} "${target}_version"
        PREFIX "/pelmora"
        BASE ${out}
        FILES ${out}/version_info.ini)
endfunction()

# A copy of a text file compressed as dpkg's tools compress documentation (-9, and -n: no name or time in the
# header, so the same text gives the same bytes), with the project's version written into it when STAMP_VERSION
# is given (see stamp_version.cmake). Gives OUTPUT.gz.
#   pelmora_add_compressed_copy(SOURCE file OUTPUT copy [STAMP_VERSION])
find_program(PELMORA_GZIP gzip REQUIRED)
function(pelmora_add_compressed_copy)
    cmake_parse_arguments(PARSE_ARGV 0 arg "STAMP_VERSION" "SOURCE;OUTPUT" "")
    file(RELATIVE_PATH name ${PELMORA_BINARY_ROOT} ${arg_OUTPUT})
    set(stamp "")
    set(stamp_script "")
    if(arg_STAMP_VERSION)
        set(stamp_script ${PELMORA_SOURCE_ROOT}/cmake/stamp_version.cmake)
        set(stamp COMMAND ${CMAKE_COMMAND} -DFILE=${arg_OUTPUT} -DVERSION=${PROJECT_VERSION} -P ${stamp_script})
    endif()
    add_custom_command(OUTPUT ${arg_OUTPUT}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${arg_SOURCE} ${arg_OUTPUT}
        ${stamp}
        COMMAND ${PELMORA_GZIP} -9nf ${arg_OUTPUT}
        DEPENDS ${arg_SOURCE} ${stamp_script}
        COMMENT "Compressing ${name}"
        VERBATIM)
endfunction()
