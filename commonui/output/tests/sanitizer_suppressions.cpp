// Dialogs make their template fonts, which loads fontconfig. It keeps part of its configuration
// reachable only from its memory-mapped caches, which LeakSanitizer does not scan; that report
// is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
