// Mesa's drivers keep allocations that cannot even be symbolised once unloaded, so leak checks
// belong to the unit and scene tests; every other sanitizer check stays on for the window tests.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
