// Encoding conversion through iconv, and character lengths in other
// encodings.
#include <gtest/gtest.h>

#include <string>

#include "kcp/kcp_iconv_p.h"
#include "kcp/kcp_recode.h"

namespace {

// Two characters, of three bytes each here and of two bytes each in the GBK form below. The sizes
// and offsets in the tests rest on these lengths.
const std::string kBeijingUtf8 = "\xe5\x8c\x97\xe4\xba\xac";
const std::string kBeijingGbk = "\xb1\xb1\xbe\xa9";

TEST(Recode, EncodingNames) {
    // A number is taken as a code page: 936 becomes CP936, while 65001 and 28591 have names of
    // their own. Other names pass through as they are, except ANSI, which in either case stands
    // for the current ANSI encoding, as a null name does.
    const std::pair<const char*, std::string> cases[] = {
        {"936", "CP936"},
        {"1252", "CP1252"},
        {"65001", "UTF-8"},
        {"28591", "ISO-8859-1"},
        {"GBK", "GBK"},
        {"UTF-8", "UTF-8"},
        {"ANSI", KCPAnsiEncoding()},
        {"ansi", KCPAnsiEncoding()},
        {"", KCPAnsiEncoding()},
    };
    for (const auto& [name, iconvName] : cases) EXPECT_EQ(KCPEncodingName(name), iconvName) << name;
    EXPECT_EQ(KCPEncodingName(nullptr), KCPAnsiEncoding());
    EXPECT_FALSE(KCPAnsiEncoding().empty());
}

TEST(Recode, ConvertsBetweenEncodings) {
    struct Case {
        std::string text;
        const char* from;
        const char* to;
        std::string expected;
    };
    const Case cases[] = {
        {kBeijingUtf8, "UTF-8", "936", kBeijingGbk},
        {kBeijingGbk, "CP936", "UTF-8", kBeijingUtf8},
        {kBeijingGbk, "GBK", "utf8", kBeijingUtf8},
        {"caf\xe9", "CP1252", "UTF-8", "caf\xc3\xa9"},
        {"caf\xc3\xa9", "UTF-8", "1252", "caf\xe9"},
        {"ab", "UTF-8", "UTF-16LE", std::string("a\0b\0", 4)},
        {"", "UTF-8", "GBK", ""},
    };
    for (const Case& c : cases) {
        // The old content shows that the output is replaced and not appended to.
        std::string out = "stale";
        EXPECT_TRUE(KCPRecode(c.text, c.from, c.to, out)) << c.from << " to " << c.to;
        EXPECT_EQ(out, c.expected) << c.from << " to " << c.to;
    }
}

TEST(Recode, MarksWhatCannotBeConverted) {
    struct Case {
        std::string text;
        const char* from;
        const char* to;
        std::string expected;
    };
    const Case cases[] = {
        // A stray byte in the source.
        {"a\xff"
         "b",
         "UTF-8", "GBK", "a?b"},
        // A whole character the target lacks becomes one mark.
        {"x" + kBeijingUtf8 + "y", "UTF-8", "CP1252", "x??y"},
        // Text ending inside a character.
        {"a\xb1", "GBK", "UTF-8", "a?"},
        // The mark is written in the target's own encoding.
        {"\xff", "UTF-8", "UTF-16LE", std::string("?\0", 2)},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_FALSE(KCPRecode(c.text, c.from, c.to, out)) << c.to;
        EXPECT_EQ(out, c.expected) << c.to;
    }
}

TEST(Recode, UnknownEncodingAndSameEncoding) {
    std::string out = "stale";
    // An unknown encoding also returns false, but here no text comes out and the old content is
    // cleared.
    EXPECT_FALSE(KCPRecode("abc", "NO-SUCH-ENCODING", "UTF-8", out));
    EXPECT_EQ(out, "");
    // The same encoding under two spellings copies the text as it is.
    EXPECT_TRUE(KCPRecode("a\xff", "utf8", "UTF-8", out));
    // The byte is not valid UTF-8 and yet survives, because equal encodings skip the conversion
    // and with it the check of the text.
    EXPECT_EQ(out, "a\xff");
}

TEST(Recode, LongTextGrowsTheOutput) {
    std::string text;
    // The 80000 bytes of input become 120000 bytes of output, so a buffer of the input's size
    // would be too small. The last six bytes are compared to show that the end is not cut off.
    for (int i = 0; i < 20000; ++i) text += kBeijingGbk;
    std::string out;
    ASSERT_TRUE(KCPRecode(text, "936", "UTF-8", out));
    ASSERT_EQ(out.size(), 20000 * kBeijingUtf8.size());
    EXPECT_EQ(out.substr(out.size() - 6), kBeijingUtf8);
}

TEST(CharacterLength, FollowsTheEncoding) {
    // The target encoding comes first and the source second, the order iconv_open uses.
    KIconv gbk("UTF-32LE", "GBK");
    ASSERT_TRUE(gbk.isOpen());
    const std::string text = kBeijingGbk + "a\xff";
    EXPECT_EQ(KCharacterLength(gbk, text.data(), text.size()), 2u);
    // Offset 4 is just past the two double-byte characters, at the "a". Offset 5 is the invalid
    // byte, which counts as one so that a loop stepping by this length still moves forward.
    EXPECT_EQ(KCharacterLength(gbk, text.data() + 4, 2), 1u);
    EXPECT_EQ(KCharacterLength(gbk, text.data() + 5, 1), 1u);
    // A lead byte at the end of the text takes the rest.
    EXPECT_EQ(KCharacterLength(gbk, "\xb1", 1), 1u);
    EXPECT_EQ(KCharacterLength(gbk, "", 0), 0u);
}

}  // namespace
