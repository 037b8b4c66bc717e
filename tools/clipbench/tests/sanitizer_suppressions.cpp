// fontconfig (fonts of Qt on the X server) and D-Bus (loaded by Qt's xcb platform) keep memory
// reachable only from places LeakSanitizer does not scan; those reports are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
