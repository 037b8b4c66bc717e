// fontconfig keeps part of its configuration reachable only from its memory-mapped caches, which
// LeakSanitizer does not scan; its report of that memory is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
