// fontconfig (fonts of dialogs and of Qt) and D-Bus (loaded by Qt's xcb platform) keep memory
// reachable only from places LeakSanitizer does not scan; those reports are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

// Qt is not built with ThreadSanitizer: it hands parts of its painting and image conversions to
// threads of its own pool and waits for them with futex-based primitives that ThreadSanitizer
// does not see, so the memory calls of those threads would be reported against the thread that
// handed the work over. Only the calls made from the instrumented code (the suite's and the
// tests') are checked.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
