// Time and buffered-file wrappers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture_errors.h"
#include "kcp/kcp_file.h"
#include "kcp/kcp_time.h"

namespace {

TEST(Time, WrappersAgreeWithTheCLibrary) {
    std::int64_t stored = 0;
    std::int64_t now = KCPTime(&stored);
    EXPECT_EQ(now, stored);
    // The two clocks are read one after the other, so a second may pass in between.
    EXPECT_LE(std::llabs(now - static_cast<std::int64_t>(time(nullptr))), 2);

    // 2001-09-09 01:46:40 UTC, and a time past 2038.
    std::int64_t billennium = 1000000000;
    struct tm* utc = KCPGMTime(&billennium);
    ASSERT_NE(utc, nullptr);
    // tm_year counts from 1900 and tm_mon from 0, so 101 is 2001 and 8 is September.
    EXPECT_EQ(utc->tm_year, 101);
    EXPECT_EQ(utc->tm_mon, 8);
    EXPECT_EQ(utc->tm_mday, 9);
    EXPECT_EQ(utc->tm_hour, 1);
    // Larger than 2147483647, the limit of a signed 32-bit time, so a narrowed value would give
    // another year.
    std::int64_t late = 4102444800;  // 2100-01-01 00:00:00 UTC
    ASSERT_NE(KCPGMTime(&late), nullptr);
    EXPECT_EQ(KCPGMTime(&late)->tm_year, 200);

    time_t asTimeT = static_cast<time_t>(billennium);
    char expected[64];
    ASSERT_NE(ctime_r(&asTimeT, expected), nullptr);
    EXPECT_STREQ(KCPCTime(&billennium), expected);
    EXPECT_NE(KCPLocalTime(&billennium), nullptr);
    EXPECT_EQ(KCPGMTime(nullptr), nullptr);
}

TEST(File, ReadAndSeekReturnTheLibraryResults) {
    std::string path = sharedScratchFolder() + "/bytes.bin";
    FILE* file = fopen(path.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    fputs("0123456789", file);

    // C requires a seek or a flush between writing and reading on the same stream, so this call
    // also makes the read below valid.
    EXPECT_EQ(KCPFSeek(file, 4, SEEK_SET), 0);
    char buffer[8] = {};
    // Four bytes go into a zeroed buffer of eight, so the text stays terminated.
    EXPECT_EQ(KCPFRead(buffer, 2, 2, file), 2u);
    EXPECT_STREQ(buffer, "4567");
    EXPECT_EQ(KCPFSeek(file, -3, SEEK_END), 0);
    // Only one whole 2-byte item is left before the end.
    EXPECT_EQ(KCPFRead(buffer, 2, 4, file), 1u);
    // Three bytes were left and eight were asked for: one full item was counted, and the odd byte
    // was used up on the way to the end.
    EXPECT_TRUE(feof(file));

    errno = 0;
    // The target lies before the start of the file. errno was cleared first, so EINVAL must come
    // from this call.
    EXPECT_EQ(KCPFSeek(file, -100, SEEK_SET), -1);
    EXPECT_EQ(errno, EINVAL);
    fclose(file);
}

}  // namespace
