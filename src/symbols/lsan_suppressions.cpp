// Leaks that LeakSanitizer reports in libraries the engine uses, not in the
// engine. Fontconfig loses parts of the configuration it parses when Qt
// builds its font database (the parsed values are never freed, and Qt never
// calls FcFini); every program that draws text would report them. The hook is
// only consulted in sanitizer builds.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
