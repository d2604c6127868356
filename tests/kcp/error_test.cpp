// The error channel: last error, handler stacks, the process-wide handler.
#include <gtest/gtest.h>

#include <string>

#include "capture_errors.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"

namespace {

class ErrorTest : public testing::Test {
protected:
    // The last error outlives the test that caused it, so each test starts by clearing it.
    void SetUp() override { KCPErrorReset(); }
    void TearDown() override { KCPFreeConfig(); }
};

// Does nothing, because the tests install it only to compare its address and to see when it is not
// used.
void otherHandler(int, int, const char*) {}

TEST_F(ErrorTest, RecordsLastErrorAndResets) {
    // Besides recording, the capture keeps the report from reaching the default handler's output.
    CapturedErrors captured;
    KCPError(KCE_Failure, KCPE_AppDefined, "cannot open %s (%d)", "a.shp", 3);
    EXPECT_EQ(KCPGetLastErrorNo(), KCPE_AppDefined);
    EXPECT_EQ(KCPGetLastErrorType(), KCE_Failure);
    EXPECT_STREQ(KCPGetLastErrorMsg(), "cannot open a.shp (3)");
    ASSERT_EQ(captured.reports().size(), 1u);
    // The handler gets the formatted text, the same one kept as the last error, and not the
    // pattern with its arguments.
    EXPECT_EQ(captured.reports()[0].eclass, KCE_Failure);
    EXPECT_EQ(captured.reports()[0].message, "cannot open a.shp (3)");

    KCPErrorReset();
    EXPECT_EQ(KCPGetLastErrorNo(), 0);
    EXPECT_EQ(KCPGetLastErrorType(), 0);
    EXPECT_STREQ(KCPGetLastErrorMsg(), "");
}

TEST_F(ErrorTest, LongMessageIsCutToTheContextBuffer) {
    CapturedErrors captured;
    std::string longText(30000, 'x');
    KCPError(KCE_Warning, KCPE_AppDefined, "%s", longText.c_str());
    // Of 30,000 characters 19,999 are kept. The handler receives the same shortened text, so
    // neither side sees more than the other.
    EXPECT_EQ(std::string(KCPGetLastErrorMsg()), longText.substr(0, 19999));
    ASSERT_EQ(captured.reports().size(), 1u);
    EXPECT_EQ(captured.reports()[0].message.size(), 19999u);
}

TEST_F(ErrorTest, TopOfStackTakesPrecedenceAndPopReturnsToOuter) {
    CapturedErrors outer;
    {
        // The inner capture is pushed last and so gets the error alone; nothing is passed on to
        // the outer one. Its destructor pops it at the end of the block, so captures have to end
        // in the reverse order of their creation, as nested scopes do.
        CapturedErrors inner;
        KCPError(KCE_Warning, 1, "to inner");
        EXPECT_EQ(inner.reports().size(), 1u);
        EXPECT_TRUE(outer.reports().empty());
    }
    KCPError(KCE_Warning, 1, "to outer");
    ASSERT_EQ(outer.reports().size(), 1u);
    EXPECT_EQ(outer.reports()[0].message, "to outer");
}

// The process-wide handler receives its user data, and an emptied stack
// sends errors to it again.
void processWideHandler(int, int, const char* message) {
    // The user data belongs to the handler being called, so this is the pointer given when it was
    // set.
    auto* seen = static_cast<std::vector<std::string>*>(KCPGetErrorHandlerUserData());
    seen->push_back(message);
}

TEST_F(ErrorTest, EmptyStackSendsErrorsToTheProcessWideHandler) {
    std::vector<std::string> seen;
    // The handler points at a local variable, so the previous one must be put back before the test
    // returns.
    KCPErrorHandler previous = KCPSetErrorHandlerEx(processWideHandler, &seen);
    // A handler on the stack hides the process-wide one, so "swallowed" must not show up in seen.
    KCPPushErrorHandler(KCPQuietErrorHandler);
    KCPError(KCE_Warning, 1, "swallowed");
    KCPPopErrorHandler();
    KCPPopErrorHandler();  // popping an empty stack is harmless
    KCPError(KCE_Warning, 1, "process wide");
    KCPSetErrorHandler(previous);
    // Exactly one entry: the first error went to the quiet handler, and the second arrived
    // although one pop too many had been made.
    EXPECT_EQ(seen, std::vector<std::string>{"process wide"});
}

TEST_F(ErrorTest, SettingNoHandlerRestoresTheDefaultAndAnswersThePrevious) {
    // Each call answers with the handler it replaces: the first hands over the original, the
    // second otherHandler, and the third the default handler that null had installed. The third
    // call also puts the original back.
    KCPErrorHandler original = KCPSetErrorHandler(otherHandler);
    EXPECT_EQ(KCPSetErrorHandler(nullptr), otherHandler);
    EXPECT_EQ(KCPSetErrorHandler(original), KCPDefaultErrorHandler);
}

TEST_F(ErrorTest, SettingWithALocalStackWritesTheWarningTrace) {
    // The option names the category of the trace line expected below, which lets that line
    // through.
    KCPSetConfigOption("KCP_DEBUG", "KCP");
    CapturedErrors captured;
    KCPErrorHandler original = KCPSetErrorHandler(otherHandler);
    KCPSetErrorHandler(original);
    // Both calls are made while the capture is on the stack, so each writes the warning. That the
    // capture received them shows the newly set handler was not used yet.
    ASSERT_EQ(captured.reports().size(), 2u);
    EXPECT_EQ(captured.reports()[0].eclass, KCE_Debug);
    EXPECT_EQ(captured.reports()[0].message,
              "KCP: KCPSetErrorHandler() called with an error handler on\n"
              "the local stack.  New error handler will not be used immediately.\n");
}

TEST_F(ErrorTest, LogErrorsAlsoWritesTheErrorAsATraceLine) {
    KCPSetConfigOption("KCP_DEBUG", "ON");
    KCPSetConfigOption("KCP_LOG_ERRORS", "YES");
    CapturedErrors captured;
    KCPError(KCE_Failure, KCPE_AppDefined, "bad %s", "file");
    // One error produces two reports, the trace line first and then the error itself, in that
    // fixed order.
    ASSERT_EQ(captured.reports().size(), 2u);
    EXPECT_EQ(captured.reports()[0].eclass, KCE_Debug);
    EXPECT_EQ(captured.reports()[0].message, "KCPError: bad file");
    EXPECT_EQ(captured.reports()[1].eclass, KCE_Failure);
    EXPECT_EQ(captured.reports()[1].message, "bad file");
}

using ErrorDeathTest = ErrorTest;

TEST_F(ErrorDeathTest, FatalErrorAbortsAfterTheHandler) {
    // The message is matched on the child's standard error, so it must have been written before
    // the process aborts.
    EXPECT_DEATH(KCPError(KCE_Fatal, KCPE_AppDefined, "out of %s", "luck"), "ERROR 1: out of luck");
}

TEST_F(ErrorDeathTest, FailedAssertionIsFatalWithItsText) {
    int two = 2;
    // The message quotes the asserted expression as it stands in the source, so renaming the
    // variable changes the expected text.
    EXPECT_DEATH(KCPAssert(two == 3), "ERROR 7: Assertion `two == 3' failed");
}

TEST_F(ErrorDeathTest, EmergencyErrorGoesToTheHandlerThenAborts) {
    // The text is passed as it is, without a pattern, and comes out as error number 1.
    EXPECT_DEATH(KCPEmergencyError("no memory left"), "ERROR 1: no memory left");
}

}  // namespace
