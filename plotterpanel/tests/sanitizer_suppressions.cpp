// fontconfig (fonts of dialogs and of Qt) and D-Bus (loaded by Qt's xcb platform) keep memory
// reachable only from places LeakSanitizer does not scan; those reports are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

// Qt is not built with ThreadSanitizer (its D-Bus and pool threads free what the display made):
// only the calls made from the instrumented code, the suite's and the tests', are checked. The
// X tests start xdotool and import from a program that has threads.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1 die_after_fork=0";
}
