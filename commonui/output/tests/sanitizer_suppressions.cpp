// Dialogs make their template fonts, which loads fontconfig, and the tests on a real X server
// load Qt's xcb platform, which loads D-Bus. Both keep part of their memory reachable only from
// places LeakSanitizer does not scan (memory-mapped caches); those reports are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
