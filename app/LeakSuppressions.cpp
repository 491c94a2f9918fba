// Built into the panel (and a test that shows a window on an X display) only
// under the sanitizers. Qt's D-Bus support keeps libdbus's connection data
// until the process ends without freeing it (nothing in Qt calls
// dbus_shutdown), so LeakSanitizer would fail every run on an X display at
// exit. Leaks of our own code still count.

extern "C" const char *__lsan_default_suppressions();

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
