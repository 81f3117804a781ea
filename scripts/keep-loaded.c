/* Preloaded into the sanitizer job's test runs (scripts/sanitize.sh): dlclose keeps the library
 * mapped. The GL driver is loaded with dlopen by the GL dispatch library and unloaded at exit,
 * before LeakSanitizer looks; the memory it still holds then looks leaked, in frames of an
 * "<unknown module>" that no suppression can name. Kept mapped, the driver's memory stays
 * reachable from its own globals, and anything it really leaks is named by module in lsan.supp. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
