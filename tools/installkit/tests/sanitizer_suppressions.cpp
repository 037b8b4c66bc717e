// fontconfig keeps memory reachable only from places LeakSanitizer does not scan; those reports
// are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
