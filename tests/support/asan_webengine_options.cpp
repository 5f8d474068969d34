// Linked into the sanitized test programs that show a web page, and only there.
//
// Qt WebEngine's own library deletes an object through a pointer of another size (88 bytes allocated, 24
// deleted, when a page's WebContentsAdapter goes), which AddressSanitizer reports as new-delete-type-mismatch.
// Its suppression file covers interceptor and ODR reports only, not this one, so the check is turned off in
// these programs alone; every other test keeps it.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

// What that library, and the font and device libraries it starts, leave allocated at exit. A report is
// dropped only when a frame of its allocation lies in one of them; what our code allocates itself still counts.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libudev.so\n";
}
