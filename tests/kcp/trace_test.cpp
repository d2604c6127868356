// KCPDebug: category filtering, the cached option, line layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "capture_errors.h"
#include "ctime_stamp.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"

namespace {

// Options set in one test would stay set for the next, so TearDown drops them all after each test.
class TraceTest : public testing::Test {
protected:
    void TearDown() override { KCPFreeConfig(); }

    // The categories (of those given) whose trace line was written.
    std::vector<std::string> traced(const std::vector<std::string>& categories) {
        // The capture lives to the end of this call, so each call to traced() sees only the lines
        // that its own loop wrote.
        CapturedErrors captured;
        for (const std::string& category : categories) KCPDebug(category.c_str(), "line");
        std::vector<std::string> written;
        for (const CapturedReport& report : captured.reports()) {
            EXPECT_EQ(report.eclass, KCE_Debug);
            EXPECT_EQ(report.errorNo, 0);
            // The category is the text before the first colon and space. "KShapeLayer::paintLayer"
            // survives whole because its own colons are not followed by a space.
            written.push_back(report.message.substr(0, report.message.find(": ")));
        }
        return written;
    }
};

// The last entry differs from the first only in case, which shows whether the filter tells case
// apart.
const std::vector<std::string> kCategories = {"KMapControl", "redrawNew", "KShapeLayer::paintLayer",
                                              "kmapcontrol"};

TEST_F(TraceTest, OptionSelectsCategories) {
    struct Case {
        const char* option;
        std::vector<std::string> written;
    };
    // A null option traces nothing. Names in a list may be parted by a comma or a space and match
    // whatever their case: "KMapControl,redrawNew" therefore lets three of the four categories
    // through, and a listed name that no call uses, such as "Extra", changes nothing.
    const Case cases[] = {
        {nullptr, {}},
        {"ON", kCategories},
        {"on", kCategories},
        {"", kCategories},
        {"KMapControl,redrawNew", {"KMapControl", "redrawNew", "kmapcontrol"}},
        {"REDRAWNEW", {"redrawNew"}},
        {"KShapeLayer::paintLayer Extra", {"KShapeLayer::paintLayer"}},
        {"OFF", {}},
    };
    for (const Case& c : cases) {
        KCPSetConfigOption("KCP_DEBUG", c.option);
        // Lines are compared in the order they were written. A null option cannot be streamed as
        // text, hence the substitute label.
        EXPECT_EQ(traced(kCategories), c.written) << (c.option ? c.option : "(unset)");
    }
}

TEST_F(TraceTest, LineIsCategoryColonMessage) {
    KCPSetConfigOption("KCP_DEBUG", "ON");
    CapturedErrors captured;
    KCPDebug("KShapeLayer::paintLayer", "%d features in %.1f s", 12, 0.5);
    ASSERT_EQ(captured.reports().size(), 1u);
    EXPECT_EQ(captured.reports()[0].message, "KShapeLayer::paintLayer: 12 features in 0.5 s");
}

TEST_F(TraceTest, TimestampPrecedesTheCategory) {
    KCPSetConfigOption("KCP_DEBUG", "ON");
    KCPSetConfigOption("KCP_TIMESTAMP", "ON");
    CapturedErrors captured;
    KCPDebug("redrawNew", "done");
    ASSERT_EQ(captured.reports().size(), 1u);
    // The time itself cannot be known beforehand, so the helper is given only the exact text that
    // must follow the stamp.
    EXPECT_TRUE(isCtimeStampThen(captured.reports()[0].message, ": redrawNew: done"))
        << captured.reports()[0].message;
}

TEST_F(TraceTest, LongLineIsCutToTheTraceBuffer) {
    KCPSetConfigOption("KCP_DEBUG", "ON");
    CapturedErrors captured;
    std::string longText(30000, 'y');
    KCPDebug("cut", "%s", longText.c_str());
    ASSERT_EQ(captured.reports().size(), 1u);
    // The limit of 24999 characters covers the whole line. "cut: " takes 5 of them, so 24994 of
    // the 30000 letters remain.
    EXPECT_EQ(captured.reports()[0].message, "cut: " + longText.substr(0, 24999 - 5));
}

TEST_F(TraceTest, CachedOptionFollowsEveryWayOfSettingIt) {
    // This first call runs with the option unset. Each later step changes the option after it has
    // been read, so a stale cached value would give the wrong number of lines. The varied spelling
    // shows that option names ignore case.
    EXPECT_TRUE(traced({"redrawNew"}).empty());
    KCPSetThreadLocalConfigOption("kcp_debug", "redrawNew");
    EXPECT_EQ(traced({"redrawNew"}).size(), 1u);
    KCPSetThreadLocalConfigOption("KCP_DEBUG", nullptr);
    EXPECT_TRUE(traced({"redrawNew"}).empty());
    KCPSetConfigOption("Kcp_Debug", "ON");
    EXPECT_EQ(traced({"redrawNew"}).size(), 1u);
    KCPFreeConfig();
    EXPECT_TRUE(traced({"redrawNew"}).empty());
}

TEST_F(TraceTest, ThreadLocalOptionTracesOnlyItsOwnThread) {
    KCPSetThreadLocalConfigOption("KCP_DEBUG", "ON");
    // Starting from 99 keeps an unwritten result from passing as the expected 0.
    size_t otherThreadLines = 99;
    std::thread other([&] { otherThreadLines = traced({"redrawNew"}).size(); });
    // The join must come before the read below: it orders the other thread's write ahead of it.
    other.join();
    EXPECT_EQ(otherThreadLines, 0u);
    EXPECT_EQ(traced({"redrawNew"}).size(), 1u);
}

TEST_F(TraceTest, UnwrittenMessageIsNeverFormatted) {
    // Formatting would read past the unterminated text, which the sanitizer
    // build reports as an overflow.
    std::unique_ptr<char[]> unterminated(new char[4]{'a', 'b', 'c', 'd'});
    // The option names another category, so the "redrawNew" call below has to be turned away
    // before its arguments are used.
    KCPSetConfigOption("KCP_DEBUG", "KMapControl");
    CapturedErrors captured;
    KCPDebug("redrawNew", "%s", unterminated.get());
    EXPECT_TRUE(captured.reports().empty());
}

}  // namespace
