# Builds with AddressSanitizer and UndefinedBehaviorSanitizer (PELMORA_SANITIZE). Only our code is
# instrumented; Qt, ICU and Boost are the system's own builds.
if(PELMORA_SANITIZE)
    # A UBSan finding stops the program, so it fails the test instead of scrolling past in the log.
    set(PELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${PELMORA_SANITIZER_FLAGS})
    add_link_options(${PELMORA_SANITIZER_FLAGS})
endif()

# The test programs that show a web page; see tests/support/asan_webengine_options.cpp.
set(PELMORA_WEBENGINE_TESTS test_preview_browser test_zentick_main_window test_quorvel_main_window test_pelmora_js
    test_pages_end_to_end)
