# Builds with AddressSanitizer and UndefinedBehaviorSanitizer (PELMORA_SANITIZE), or the libFuzzer targets
# (PELMORA_FUZZ, clang only), which carry the same two sanitizers. Only our code is instrumented; Qt, ICU and
# Boost are the system's own builds.
if(PELMORA_SANITIZE OR PELMORA_FUZZ)
    # A UBSan finding stops the program, so it fails the test instead of scrolling past in the log.
    set(PELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${PELMORA_SANITIZER_FLAGS})
    add_link_options(${PELMORA_SANITIZER_FLAGS})
endif()

if(PELMORA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "PELMORA_FUZZ needs clang for libFuzzer: configure with CC=clang CXX=clang++")
    endif()
    # Coverage for the fuzzer's guidance in every library; only the fuzz targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The test programs that show a web page; see tests/support/asan_webengine_options.cpp.
set(PELMORA_WEBENGINE_TESTS test_preview_browser test_zentick_main_window test_zentick_program_entry
    test_quorvel_main_window test_pelmora_js test_pages_end_to_end test_server_clock test_modern_pages
    test_zentick_open_project test_leak_suppressions test_quorvel_ics_export)
