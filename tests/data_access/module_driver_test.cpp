/*
 * Tests a driver that stands in for one living in a shared module. It is given a name, a module
 * path and the name of an entry function; the first open with a request loads the module and calls
 * the entry, and later opens go to the driver it returned. When a step fails, open answers null
 * and the reason is left as the last error message.
 */
#include "data/module_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "data/data_source.h"
#include "kcp/kcp_error.h"
#include "test_driver.h"
#include "test_parameters.h"

namespace {

KRef<KParameters> folder(const char* name) {
    return stringParameters({{"DRIVER", "MODULETEST"}, {"DIR", name}});
}

// The last error's message after a quiet call of open.
std::string openError(KDriver& driver) {
    // Clears any earlier message, so that the text returned below can come from this open alone.
    KCPErrorReset();
    KCPPushErrorHandler(KCPQuietErrorHandler);
    KDataSource* source = driver.open(folder("/a").get());
    KCPPopErrorHandler();
    EXPECT_EQ(source, nullptr);
    return KCPGetLastErrorMsg();
}

TEST(ModuleDriver, LoadsTheModuleOnFirstOpenAndKeepsItsDriver) {
    KModuleDriver driver("MODULETEST", CORVANE_TEST_DRIVER_MODULE, "KNewModuleTestDriver");
    EXPECT_STREQ(driver.getName(), "MODULETEST");
    EXPECT_EQ(driver.open(nullptr), nullptr);

    // The sources are created by code in the module, so the count rises here only if module and
    // test program share one s_alive.
    const int sourcesBefore = KTestDataSource::s_alive;
    KDataSource* first = driver.open(folder("/a").get());
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getClassName(), "KTestDataSource");
    EXPECT_EQ(driver.open(folder("/a").get()), first);
    KDataSource* second = driver.open(folder("/b").get());
    EXPECT_NE(second, first);
    EXPECT_EQ(KTestDataSource::s_alive, sourcesBefore + 2);
    EXPECT_NE(first->openDataSet("roads"), nullptr);
}

TEST(ModuleDriver, ReportsWhatIsMissingOnEveryOpen) {
    struct Case {
        const char* module;
        const char* entry;
        const char* reason;
    };
    // Each case gets one step further: the module cannot be loaded, the entry is not found, the
    // entry answers null.
    const Case cases[] = {
        {"/nonexistent/libnothing.so", "KNewModuleTestDriver", "/nonexistent/libnothing.so: "},
        {CORVANE_TEST_DRIVER_MODULE, "KNoSuchEntry", "has no KNoSuchEntry"},
        {CORVANE_TEST_DRIVER_MODULE, "KNewNoDriver", "made none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        KModuleDriver driver("MODULETEST", c.module, c.entry);
        // The second call shows that a failed load is reported again and not passed over in
        // silence.
        for (int call = 0; call < 2; ++call) {
            const std::string message = openError(driver);
            // rfind() with position 0 can match only at the start, which makes this a prefix
            // check.
            EXPECT_EQ(message.rfind("Cannot load the MODULETEST driver: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
