// A shared module holding the framework tests' driver, loaded by the module
// driver tests. Its references to the framework bind to the test program.

#include "test_driver.h"

extern "C" KDriver* KNewModuleTestDriver() {
    return new KTestDriver("MODULETEST");
}

// An entry that makes no driver.
extern "C" KDriver* KNewNoDriver() {
    return nullptr;
}
