// The dialog tests make their template fonts, which loads fontconfig; it keeps part of its memory
// reachable only from memory-mapped caches that LeakSanitizer does not scan.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
