// Default options of the sanitizer runtimes, compiled into every program of
// the sanitizer build (QUOX_SANITIZE), so that ctest, a test run by hand and
// the game behave alike: the leak check runs at exit, the first report ends
// the program with an error, and the leaks of Mesa, X and freeglut listed in
// lsan.supp are not reported. ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS
// in the environment come on top of these.
#define QUOX_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

QUOX_SANITIZER_HOOK __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:"
           "strict_init_order=1";
}

QUOX_SANITIZER_HOOK __lsan_default_options()
{
    return "suppressions=" QUOX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

QUOX_SANITIZER_HOOK __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
