// Configuration options: thread list, process list, environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>

#include "kcp/kcp_conv.h"

namespace {

class ConfigTest : public testing::Test {
protected:
    // Clears the environment as well as both lists, since a value left in any of the three would
    // answer in the next test.
    void TearDown() override {
        unsetenv("CORVANE_KCP_TEST_OPTION");
        KCPFreeConfig();
    }
};

std::string option(const char* name) {
    // The value is copied into a string, so the comparisons do not depend on the pointer staying
    // valid after a later set or free.
    const char* value = KCPGetConfigOption(name, "default");
    return value ? value : "(null)";
}

// Fills the sources from the weakest to the strongest, each hiding the one before, then removes
// them again to show that the hidden values are still there.
TEST_F(ConfigTest, ThreadListThenProcessListThenEnvironment) {
    const char* name = "CORVANE_KCP_TEST_OPTION";
    EXPECT_EQ(option(name), "default");
    EXPECT_EQ(KCPGetConfigOption(name, nullptr), nullptr);
    setenv(name, "environment", 1);
    EXPECT_EQ(option(name), "environment");
    KCPSetConfigOption(name, "process");
    EXPECT_EQ(option(name), "process");
    KCPSetThreadLocalConfigOption(name, "thread");
    EXPECT_EQ(option(name), "thread");

    std::string seenElsewhere;
    // The other thread does not see this thread's list, so it gets the process value. The join
    // also makes seenElsewhere ready to read.
    std::thread other([&] { seenElsewhere = option(name); });
    other.join();
    EXPECT_EQ(seenElsewhere, "process");

    // Setting null removes the entry from that list, which lets the next source answer.
    KCPSetThreadLocalConfigOption(name, nullptr);
    EXPECT_EQ(option(name), "process");
    KCPSetConfigOption(name, nullptr);
    EXPECT_EQ(option(name), "environment");
}

TEST_F(ConfigTest, NamesIgnoreCaseAndReplace) {
    KCPSetConfigOption("Shape_Encoding", "CP936");
    EXPECT_EQ(option("SHAPE_ENCODING"), "CP936");
    KCPSetConfigOption("SHAPE_ENCODING", "UTF-8");
    EXPECT_EQ(option("shape_encoding"), "UTF-8");
    // An empty text is a value of its own: it replaces "UTF-8" and does not remove the option, as
    // null would.
    KCPSetConfigOption("shape_encoding", "");
    EXPECT_EQ(option("Shape_Encoding"), "");
    // Names match as a whole, so the start of a stored name finds nothing.
    EXPECT_EQ(option("SHAPE"), "default");
}

TEST_F(ConfigTest, OffIsNoOffFalseOrZeroInAnyCase) {
    const struct {
        const char* value;
        bool off;
    } cases[] = {{nullptr, false}, {"NO", true},  {"off", true},  {"False", true},
                 {"0", true},      {"YES", false}, {"", false},    {"nope", false}};
    // Only the whole word counts, so "nope" is not off although it begins with "no". An option
    // that is unset or empty is not off either.
    for (const auto& c : cases) {
        KCPSetConfigOption("KCP_TEST_SWITCH", c.value);
        EXPECT_EQ(KCPConfigOptionIsOff("KCP_TEST_SWITCH"), c.off) << (c.value ? c.value : "unset");
    }
    KCPSetConfigOption("KCP_TEST_SWITCH", nullptr);
}

TEST_F(ConfigTest, FreeConfigForgetsBothLists) {
    KCPSetConfigOption("A_OPTION", "1");
    KCPSetThreadLocalConfigOption("B_OPTION", "2");
    KCPFreeConfig();
    EXPECT_EQ(option("A_OPTION"), "default");
    EXPECT_EQ(option("B_OPTION"), "default");
    // Freeing leaves the configuration usable, so a later set has to build the list again.
    KCPSetConfigOption("A_OPTION", "3");
    EXPECT_EQ(option("A_OPTION"), "3");
}

TEST_F(ConfigTest, ThreadListIsReleasedWithItsThread) {
    // The sanitizer build reports the list as a leak if the thread's end
    // does not free it.
    std::thread other([] { KCPSetThreadLocalConfigOption("LEFT_BEHIND", "yes"); });
    // After the join the thread has ended, and its thread-local data with it.
    other.join();
    EXPECT_EQ(option("LEFT_BEHIND"), "default");
}

}  // namespace
