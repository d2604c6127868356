// The foundation's binary file layer: byte order, opening only regular
// files, reads at offsets, the read window and whole small files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "capture_errors.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_file_text.h"
#include "kcp/kcp_window_reader.h"

namespace {

// A unique_ptr does not call its deleter for a null pointer, so the result of a failed open can be
// wrapped as well. The tests rely on this in EXPECT_FALSE(FilePtr(...)), which also closes a file
// that was opened against expectation.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Whatever the test does with a special file must come back at once: a
// read that blocks ends the test program instead of hanging the suite.
class Deadline {
public:
    // The default action of SIGALRM ends the process after 20 seconds. A process has one alarm, so
    // a second Deadline alive at the same time would replace the first one's time, and the
    // destructor of either would cancel it.
    Deadline() { alarm(20); }
    ~Deadline() { alarm(0); }
};

class BinaryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = sharedScratchFolder() + "/binary_file";
        std::filesystem::create_directories(m_folder);
    }
    // Every test of this fixture uses the same subfolder, so it is removed after each one and no
    // test sees the files of another.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string write(const std::string& name, const std::string& content) {
        const std::string path = m_folder + "/" + name;
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk when the path is returned. Content goes out by its length, so zero bytes inside it
        // are kept.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string fifo(const std::string& name) {
        const std::string path = m_folder + "/" + name;
        // The owner may read and write the pipe, so a refusal in the tests comes from the kind of
        // file and not from its permissions.
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    static bool reported(const CapturedErrors& errors, const std::string& text) {
        for (const CapturedReport& report : errors.reports()) {
            if (report.message.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::string m_folder;
};

TEST(ByteOrder, ReadsAndWritesBothOrders) {
    // The last byte has its top bit set, so the signed little-endian read must come out negative.
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x84};
    EXPECT_EQ(KCPGetUInt32LE(bytes), 0x84030201u);
    EXPECT_EQ(KCPGetUInt32BE(bytes), 0x01020384u);
    EXPECT_EQ(KCPGetInt32LE(bytes), static_cast<std::int32_t>(0x84030201u));
    EXPECT_EQ(KCPGetUInt16LE(bytes), 0x0201);

    // The last value differs from 1.0 only in the lowest bit, so a conversion that passes through
    // a float or rounded text would lose it.
    const double values[] = {0.0, -1.5, 1e300, -123456.789, std::nextafter(1.0, 2.0)};
    for (double value : values) {
        unsigned char le[8];
        KCPPutDoubleLE(le, value);
        EXPECT_EQ(KCPGetDoubleLE(le), value);
        unsigned char be[8];
        // Reversing the little-endian bytes gives the big-endian form of the same value, which the
        // other reader must then accept.
        for (int i = 0; i < 8; ++i) be[i] = le[7 - i];
        EXPECT_EQ(KCPGetDoubleBE(be), value);
    }
    // 1.0 is 0x3ff0000000000000: the sign and exponent byte last in LE.
    unsigned char one[8];
    KCPPutDoubleLE(one, 1.0);
    EXPECT_EQ(one[7], 0x3f);
    EXPECT_EQ(one[6], 0xf0);

    // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int
    // literal.
    const std::int32_t ints[] = {0, 1, -1, 9994, -2147483647 - 1, 2147483647};
    for (std::int32_t value : ints) {
        unsigned char le[4], be[4];
        KCPPutInt32LE(le, value);
        KCPPutInt32BE(be, value);
        EXPECT_EQ(KCPGetInt32LE(le), value);
        EXPECT_EQ(KCPGetInt32BE(be), value);
        // Round trips alone would also pass if both writers used the same order; this ties the
        // lowest byte to opposite ends.
        EXPECT_EQ(le[0], be[3]);
    }
    unsigned char word[2];
    KCPPutUInt16LE(word, 0xabcd);
    EXPECT_EQ(KCPGetUInt16LE(word), 0xabcd);
}

TEST_F(BinaryFileTest, OpensReadOnlyUnlessWritingIsAsked) {
    const std::string path = write("data.bin", "abcdef");
    {
        FilePtr file(KCPOpenBinaryFile(path));
        ASSERT_TRUE(file);
        EXPECT_EQ(KCPFileLength(file.get()), 6);
        char bytes[3];
        ASSERT_TRUE(KCPReadAt(file.get(), 2, bytes, 3));
        EXPECT_EQ(std::string(bytes, 3), "cde");
        // Offset 4 plus 3 bytes ends at 7 in a file of 6, and a read that can be served only in
        // part counts as failed.
        EXPECT_FALSE(KCPReadAt(file.get(), 4, bytes, 3));
        // On a read-only file the write may fail directly or only when stdio flushes its buffer,
        // so either failure satisfies the check.
        EXPECT_FALSE(KCPWriteAt(file.get(), 0, "X", 1) && std::fflush(file.get()) == 0);
    }
    {
        FilePtr file(KCPOpenBinaryFile(path, KCPFileAccess::ReadWrite));
        ASSERT_TRUE(file);
        // Writing at offset 6, the old end, extends the file to 8 bytes. The flush moves them out
        // of the stdio buffer before the length is asked.
        ASSERT_TRUE(KCPWriteAt(file.get(), 6, "gh", 2));
        std::fflush(file.get());
        EXPECT_EQ(KCPFileLength(file.get()), 8);
    }
    EXPECT_EQ(readWholeFile(path), "abcdefgh");
    CapturedErrors errors;
    EXPECT_FALSE(FilePtr(KCPOpenBinaryFile(m_folder + "/missing.bin")));
    // A missing file is an ordinary answer: the open returns null and sends no report, unlike the
    // special files tested further down.
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(BinaryFileTest, OpensEitherCase) {
    write("UPPER.SHP", "x");
    write("lower.shp", "y");
    // Only the extension is tried in the other case; the base name is given here exactly as it is
    // on disk.
    FilePtr upper(KCPOpenEitherCase(m_folder + "/UPPER", "shp"));
    FilePtr lower(KCPOpenEitherCase(m_folder + "/lower", "SHP"));
    EXPECT_TRUE(upper);
    EXPECT_TRUE(lower);
    EXPECT_FALSE(FilePtr(KCPOpenEitherCase(m_folder + "/none", "shp")));
}

// A pipe or a device named like a data file is refused at once, with the
// name in the message, by every way of opening a file.
TEST_F(BinaryFileTest, SpecialFilesAreRefusedAtOnce) {
    // Opening a pipe for reading can wait for a writer, and reading /dev/zero has no end, so a
    // missing check would hang without this.
    const Deadline deadline;
    const std::string pipe = fifo("pipe.shp");
    for (const std::string& path : {pipe, std::string("/dev/zero"), m_folder}) {
        for (KCPFileAccess access : {KCPFileAccess::ReadOnly, KCPFileAccess::ReadWrite}) {
            // A fresh capture for each access mode makes sure the report comes from this very open
            // and not from the one before it.
            CapturedErrors errors;
            EXPECT_FALSE(FilePtr(KCPOpenBinaryFile(path, access))) << path;
            EXPECT_TRUE(reported(errors, path + ": not a regular file")) << path;
        }
        CapturedErrors errors;
        EXPECT_FALSE(KCPIsRegularFile(path));
        EXPECT_FALSE(KCPReadWholeFile(path.c_str(), 1 << 20)) << path;
        EXPECT_TRUE(reported(errors, path + ": not a regular file")) << path;
    }
    CapturedErrors errors;
    // The pipe is named pipe.shp, so asking for SHP reaches it through the other case, and that
    // path must refuse it too.
    EXPECT_FALSE(FilePtr(KCPOpenEitherCase(m_folder + "/pipe", "SHP")));
}

TEST_F(BinaryFileTest, WholeFileReadIsLimited) {
    const std::string path = write("big.prj", std::string(5000, 'x'));
    // The limit is inclusive: 5000 bytes pass a limit of 5000 and fail one of 4999, with both
    // numbers in the message.
    EXPECT_EQ(KCPReadWholeFile(path.c_str(), 5000)->size(), 5000u);
    CapturedErrors errors;
    EXPECT_FALSE(KCPReadWholeFile(path.c_str(), 4999));
    EXPECT_TRUE(reported(errors, path + ": 5000 bytes, more than the 4999 bytes"));
}

// The window serves a walk over the file with few reads, and a file that
// shrinks underneath gives failed reads, never a fault.
TEST_F(BinaryFileTest, WindowReaderWalksAndSurvivesAShrinkingFile) {
    std::string content(1 << 20, '\0');
    // Neighbouring bytes differ by 7 and the pattern repeats only after 256 bytes, so data taken
    // from an offset wrong by 1 to 255 does not match.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    const std::string path = write("records.bin", content);
    FilePtr file(KCPOpenBinaryFile(path));
    ASSERT_TRUE(file);

    KCPWindowReader reader(4096, 256 * 1024);
    for (std::int64_t offset = 0; offset + 100 <= std::int64_t(content.size()); offset += 100) {
        const unsigned char* bytes = reader.read(file.get(), offset, 100);
        ASSERT_TRUE(bytes) << offset;
        ASSERT_EQ(bytes[99], static_cast<unsigned char>(content[offset + 99])) << offset;
    }
    // 10,485 records; windows double up to 256 KiB.
    EXPECT_LE(reader.systemReads(), 12u);

    // A peek inside the window reads nothing; one outside reads its own
    // bytes and leaves the window as it was.
    const std::size_t reads = reader.systemReads();
    const std::int64_t inWindow = std::int64_t(content.size()) - 200;
    // The walk ended close to the end of the file, so this offset lies in the last window. The
    // pointer is kept to show below that the window has not moved.
    const unsigned char* held = reader.peek(file.get(), inWindow, 8);
    ASSERT_TRUE(held);
    EXPECT_EQ(reader.systemReads(), reads);
    const unsigned char* peeked = reader.peek(file.get(), 10, 8);
    ASSERT_TRUE(peeked);
    EXPECT_EQ(peeked[7], static_cast<unsigned char>(content[17]));
    EXPECT_EQ(reader.systemReads(), reads + 1);
    // The same address and an unchanged count prove that the peek at offset 10 did not replace the
    // window. Had it done so, walking on after a peek would cost another read.
    EXPECT_EQ(reader.read(file.get(), inWindow, 8), held);
    EXPECT_EQ(reader.systemReads(), reads + 1);
    EXPECT_FALSE(reader.peek(file.get(), content.size() - 4, 8));

    EXPECT_FALSE(reader.read(file.get(), content.size() - 10, 20));
    ASSERT_EQ(truncate(path.c_str(), 1000), 0);
    // Drops the bytes held from before the file was cut, so the reads below have to go to the
    // file. The new length is 1000: 900 plus 100 just fits, 950 plus 100 does not, and 500000 is
    // wholly outside.
    reader.invalidate();
    EXPECT_TRUE(reader.read(file.get(), 900, 100));
    EXPECT_FALSE(reader.read(file.get(), 950, 100));
    EXPECT_FALSE(reader.read(file.get(), 500000, 8));
    EXPECT_FALSE(reader.read(file.get(), -1, 8));
    EXPECT_FALSE(KCPReadAt(file.get(), 950, content.data(), 100));
}

}  // namespace
