// Linked into the sanitized test programs that show a web page, and only there.
//
// Qt WebEngine's own library deletes an object through a pointer of another size (88 bytes allocated, 24
// deleted, when a page's WebContentsAdapter goes), which AddressSanitizer reports as new-delete-type-mismatch.
// Its suppression file covers interceptor and ODR reports only, not this one, so the check is turned off in
// these programs alone; every other test keeps it.
//
// What that library, and the font and device libraries it starts, leave allocated at exit is dropped, and nothing
// else. A leak suppression matches any frame of an allocation's stack, and the engine's own functions have no
// symbols in the system's build, so only the library can be named; but code of ours that the engine calls (a
// runJavaScript callback, a loadFinished slot) has that library below it too. So these programs record only the
// allocating function, and a library matches only what it allocated itself. The fast unwinder reads that frame
// from the allocator's own, so it needs no frame pointers in the engine. The price: a leak or heap error here is
// shown with the allocating function and none of its callers. tests/common/test_leak_suppressions.cpp checks
// that our leaks are still reported.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0:malloc_context_size=2";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libudev.so\n";
}
