// The message window's dialog font loads fontconfig, which keeps some of its configuration
// reachable only from memory-mapped caches that LeakSanitizer does not scan: not our leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
