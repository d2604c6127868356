// The stock handlers. They choose their output and read their limit once per
// process, so each case runs in a death-test child of its own and the parent
// reads the file the child wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "capture_errors.h"
#include "ctime_stamp.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"

namespace {

class ErrorHandlersTest : public testing::Test {
protected:
    void SetUp() override {
        // In this style the child starts the test program anew and runs the test body again up to
        // its death statement, so it begins with handlers that have not yet chosen their output.
        // SetUp runs again there too, which is why creating an existing folder must not fail.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // One folder for each test. The name of a parameterised test contains a slash and its
        // index, as in "TakesTheFirstFreeName/0", so this can be several levels, and
        // create_directories makes them all.
        m_folder = sharedScratchFolder() + "/" +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_folder);
    }
    // Clears options in the parent only; the child leaves through _Exit or an abort and does not
    // get here.
    void TearDown() override { KCPFreeConfig(); }

    std::string m_folder;
};

// Runs the statements in the child and ends it without exit handlers, so
// only what the handler flushed counts.
#define IN_CHILD(statements) \
    EXPECT_EXIT(             \
        {                    \
            statements;      \
            std::_Exit(0);   \
        },                   \
        testing::ExitedWithCode(0), "")

TEST_F(ErrorHandlersTest, DefaultHandlerWritesToTheLogFile) {
    std::string log = m_folder + "/errors.txt";
    // The options have to be set before the first error, because the handler picks its output then
    // and keeps it. The block is a single macro argument, so a comma outside round brackets would
    // split it.
    IN_CHILD({
        KCPSetConfigOption("KCP_LOG", log.c_str());
        KCPSetConfigOption("KCP_DEBUG", "ON");
        KCPError(KCE_Warning, KCPE_AppDefined, "low on %s", "ink");
        KCPError(KCE_Failure, 9, "cannot read");
        KCPDebug("KMapControl", "redraw");
    });
    // Errors and warnings carry their number, with KCPE_AppDefined shown as 1, while a trace line
    // carries its category instead.
    EXPECT_EQ(readWholeFile(log),
              "Warning 1: low on ink\n"
              "ERROR 9: cannot read\n"
              "KMapControl: redraw\n");
}

TEST_F(ErrorHandlersTest, DefaultHandlerStopsAfterTheMaximumReports) {
    std::string log = m_folder + "/errors.txt";
    IN_CHILD({
        KCPSetConfigOption("KCP_LOG", log.c_str());
        KCPSetConfigOption("KCP_MAX_ERROR_REPORTS", "2");
        KCPSetConfigOption("KCP_DEBUG", "ON");
        KCPError(KCE_Warning, 1, "first");
        KCPDebug("trace", "one");
        KCPError(KCE_Warning, 1, "second");
        KCPError(KCE_Warning, 1, "third");
        KCPError(KCE_Failure, 1, "fourth");
        KCPDebug("trace", "two");
    });
    // With a limit of 2 the first two warnings are written, the third is replaced by the notice,
    // and the fourth report leaves nothing. Trace lines neither count towards the limit nor stop
    // at it, so "one" and "two" both appear.
    EXPECT_EQ(readWholeFile(log),
              "Warning 1: first\n"
              "trace: one\n"
              "Warning 1: second\n"
              "More than 2 errors or warnings have been reported. "
              "No more will be reported from now.\n"
              "trace: two\n");
}

TEST_F(ErrorHandlersTest, UnopenableLogFallsBackToStandardError) {
    // The folder "missing" is not created, so opening the log fails.
    std::string log = m_folder + "/missing/errors.txt";
    // Written out instead of using IN_CHILD, whose empty pattern accepts any output; here the text
    // on standard error is what is being tested.
    EXPECT_EXIT(
        {
            KCPSetConfigOption("KCP_LOG", log.c_str());
            KCPError(KCE_Warning, 3, "still shown");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "Warning 3: still shown");
}

TEST_F(ErrorHandlersTest, QuietHandlerPassesOnlyTraceLines) {
    std::string log = m_folder + "/errors.txt";
    IN_CHILD({
        KCPSetConfigOption("KCP_LOG", log.c_str());
        KCPSetConfigOption("KCP_DEBUG", "ON");
        KCPSetErrorHandler(KCPQuietErrorHandler);
        KCPError(KCE_Failure, 1, "dropped");
        KCPDebug("kept", "line");
    });
    // The dropped failure leaves no trace in the file, so an exact comparison is enough to prove
    // both halves.
    EXPECT_EQ(readWholeFile(log), "kept: line\n");
}

// The logging handler never overwrites: it takes the first free name among
// the option's value and "<value without extension>_<n>.log".
struct LogNameCase {
    std::vector<std::string> existing;
    std::string option;
    std::string chosen;
};

// Takes the scratch folder from the fixture and adds the parameter, so each row of names works in
// a folder of its own.
class LoggingHandlerNameTest : public ErrorHandlersTest,
                               public testing::WithParamInterface<LogNameCase> {};

TEST_P(LoggingHandlerNameTest, TakesTheFirstFreeName) {
    const LogNameCase& c = GetParam();
    std::filesystem::create_directories(m_folder + "/dotted.dir");
    // The child runs this line again before it logs, which only writes the same "old" text once
    // more.
    for (const std::string& name : c.existing) std::ofstream(m_folder + "/" + name) << "old";
    std::string option = m_folder + "/" + c.option;
    IN_CHILD({
        KCPSetConfigOption("KCP_LOG", option.c_str());
        KCPSetErrorHandler(KCPLoggingErrorHandler);
        KCPError(KCE_Failure, 4, "logged");
    });
    EXPECT_EQ(readWholeFile(m_folder + "/" + c.chosen), "ERROR 4: logged\n");
    // Files that were already there must keep exactly their old text, so neither overwriting nor
    // appending passes.
    for (const std::string& name : c.existing)
        EXPECT_EQ(readWholeFile(m_folder + "/" + name), "old");
}

// Numbering starts at 0 and skips names in use: with run.txt, run_0.log and run_1.log present the
// log becomes run_2.log. A name without an extension simply gets the suffix, and the dot in a
// folder's name is not taken for the start of an extension.
INSTANTIATE_TEST_SUITE_P(
    Names, LoggingHandlerNameTest,
    testing::Values(LogNameCase{{}, "run.txt", "run.txt"},
                    LogNameCase{{"run.txt"}, "run.txt", "run_0.log"},
                    LogNameCase{{"run.txt", "run_0.log", "run_1.log"}, "run.txt", "run_2.log"},
                    LogNameCase{{"trace"}, "trace", "trace_0.log"},
                    LogNameCase{
                        {"dotted.dir/run.txt"}, "dotted.dir/run.txt", "dotted.dir/run_0.log"}));

TEST_F(ErrorHandlersTest, LoggingHandlerTimestampsTraceLinesAndHasNoLimit) {
    std::string log = m_folder + "/run.log";
    IN_CHILD({
        KCPSetConfigOption("KCP_LOG", log.c_str());
        KCPSetConfigOption("KCP_MAX_ERROR_REPORTS", "1");
        KCPSetConfigOption("KCP_DEBUG", "ON");
        KCPSetErrorHandler(KCPLoggingErrorHandler);
        KCPError(KCE_Warning, 1, "one");
        KCPError(KCE_Warning, 1, "two");
        KCPDebug("redrawNew", "done");
    });
    const std::string content = readWholeFile(log);
    // Both warnings are expected although the limit is set to 1, which the default handler would
    // enforce.
    const std::string warnings = "Warning 1: one\nWarning 1: two\n";
    // The stamp changes from run to run, so only its layout is checked. The test for the leading
    // warnings comes first because substr throws when the content is shorter than they are.
    EXPECT_TRUE(content.rfind(warnings, 0) == 0 &&
                isCtimeStampThen(content.substr(warnings.size()), ": redrawNew: done\n"))
        << content;
}

TEST_F(ErrorHandlersTest, LoggingHandlerWritesToStandardErrorWithoutLog) {
    // KCP_LOG is not set here, so the handler has no file name to start from and its output goes
    // to the console.
    EXPECT_EXIT(
        {
            KCPSetErrorHandler(KCPLoggingErrorHandler);
            KCPError(KCE_Failure, 4, "on the console");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "ERROR 4: on the console");
}

TEST_F(ErrorHandlersTest, LoggingHandlerWritesNothingWhenOff) {
    // Run in the test's own empty folder so that a file named "Off" would show.
    IN_CHILD({
        if (chdir(m_folder.c_str()) != 0) std::_Exit(2);
        KCPSetConfigOption("KCP_LOG", "Off");
        KCPSetErrorHandler(KCPLoggingErrorHandler);
        KCPError(KCE_Failure, 4, "nowhere");
    });
    // The child's working folder is this one, so a handler that took "Off" for a file name would
    // leave a file here.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

}  // namespace
