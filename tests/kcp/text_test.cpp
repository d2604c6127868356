// Text helpers: paths, trimming, case, numbers, LIKE, characters.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <string>
#include <vector>

#include "kcp/kcp_text.h"

namespace {

TEST(PathDirectory, Cases) {
    struct Case {
        const char* path;
        const char* directory;
    };
    // The directory is what stands before the last separator, and "/" and "\" may be mixed. A
    // separator at the very start is kept as the root, so "/a.xml" gives "/", while a path without
    // any separator gives ".".
    const Case cases[] = {
        {"C:\\maps\\a.xml", "C:\\maps"},
        {"a.xml", "."},
        {"\\a.xml", "\\"},
        {"/a.xml", "/"},
        {"maps/sub/a.xml", "maps/sub"},
        {"maps\\sub/a.xml", "maps\\sub"},
        {"maps/sub\\a.xml", "maps/sub"},
        {"maps/", "maps"},
        {"", "."},
    };
    for (const Case& c : cases) {
        std::optional<std::string> directory = KCPPathDirectory(c.path);
        ASSERT_TRUE(directory) << c.path;
        EXPECT_EQ(*directory, c.directory) << c.path;
    }
    // A null path yields no value at all, which keeps it apart from the "." of a bare file name.
    EXPECT_FALSE(KCPPathDirectory(nullptr));
}

TEST(PathDirectory, LongestDirectoryIs2047Characters) {
    std::string longest(2047, 'd');
    EXPECT_EQ(KCPPathDirectory((longest + "/a.xml").c_str()), longest);
    // One more "d" makes a directory of 2048 characters. It is refused as a whole rather than cut
    // to a shorter path that would name another folder.
    EXPECT_FALSE(KCPPathDirectory((longest + "d/a.xml").c_str()));
}

TEST(TrimRight, RemovesOnlyTrailingBlanks) {
    // Only spaces count as blanks: a tab at the end stays, and so do spaces at the start.
    const std::pair<const char*, const char*> cases[] = {
        {"NAME      ", "NAME"}, {"a b ", "a b"},    {"   ", ""}, {"", ""},
        {"  lead", "  lead"},   {"tab\t", "tab\t"},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(KCPTrimRight(text), trimmed) << text;
    EXPECT_EQ(KCPTrimRight(nullptr), "");
}

TEST(StrToUpperLower, ConvertInPlace) {
    // An array and not a pointer to a literal, because the conversion writes into it. The bytes
    // above ASCII must come through both calls unchanged.
    char text[] = "Beijing \xe5\x8c\x97\xe4\xba\xac 12";
    KCPStrToUpper(text);
    EXPECT_STREQ(text, "BEIJING \xe5\x8c\x97\xe4\xba\xac 12");
    KCPStrToLower(text);
    EXPECT_STREQ(text, "beijing \xe5\x8c\x97\xe4\xba\xac 12");
    KCPStrToUpper(nullptr);
    KCPStrToLower(nullptr);
}

TEST(AtofLocale, ReadsPointDecimals) {
    // Reading skips leading spaces and stops at the first character that does not belong to the
    // number. Text without a number gives 0.0, which a caller cannot tell from a real zero.
    const std::pair<const char*, double> cases[] = {
        {"3.25", 3.25}, {"-1.5e3", -1500.0}, {"42", 42.0}, {"  0.5xyz", 0.5}, {"abc", 0.0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(KCPAtofLocale(text), value) << text;
    EXPECT_EQ(KCPAtofLocale(nullptr), 0.0);
}

TEST(AtofLocale, ReadsPointDecimalsUnderACommaLocale) {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string previous = setlocale(LC_NUMERIC, nullptr);
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    bool switched = false;
    for (const char* name : commaLocales) {
        if (setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    double value = KCPAtofLocale("2.75");
    // The locale is put back before the check, so later tests do not inherit the comma. A plain
    // atof under such a locale would stop at the point and return 2.
    setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_DOUBLE_EQ(value, 2.75);
}

TEST(MatchLike, Cases) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // The pattern must cover the whole text, ignoring case; "%" takes any run, even none, and "_"
    // takes one character. For "abcbc" and "%bc" the first "bc" leaves text over, so the match has
    // to be tried again further on. Two characters of three bytes each fit "__" but not "___",
    // since characters are counted and not bytes.
    const Case cases[] = {
        {"Beijing", "bei%", true},
        {"Beijing", "b_ijing", true},
        {"Beijing", "%JING", true},
        {"Bei", "bei_", false},
        {"Beijing", "Beijing", true},
        {"Beijing", "Beijin", false},
        {"Beijing", "%", true},
        {"Beijing", "%e%n%", true},
        {"Beijing", "%x%", false},
        {"abcbc", "%bc", true},
        {"abcbd", "%bc", false},
        {"abc", "a%%", true},
        {"a", "a%%", true},
        {"a", "a%_", false},
        {"", "", true},
        {"", "%", true},
        {"", "_", false},
        {"abc", "", false},
        {"\xe5\x8c\x97\xe4\xba\xac\xe5\xb8\x82", "\xe5\x8c\x97_\xe5\xb8\x82", true},
        {"\xe5\x8c\x97\xe4\xba\xac", "__", true},
        {"\xe5\x8c\x97\xe4\xba\xac", "___", false},
        {"\xe5\x8c\x97\xe4\xba\xac\xe5\xb8\x82", "%\xe5\xb8\x82", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KCPMatchLike(c.text, c.pattern), c.matches) << c.text << " LIKE " << c.pattern;
    }
    EXPECT_FALSE(KCPMatchLike(nullptr, "%"));
    EXPECT_FALSE(KCPMatchLike("a", nullptr));
}

TEST(MatchLike, ManyPercentSignsStayFast) {
    std::string text(20000, 'a');
    auto start = std::chrono::steady_clock::now();
    // The text has no "b", so the match can only fail. Trying each way to share 20000 letters
    // among nine "%" signs would take far longer than the 2 seconds allowed.
    EXPECT_FALSE(KCPMatchLike(text.c_str(), "%a%a%a%a%a%a%a%a%b"));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
}

TEST(SplitCharacters, KeepsMultiByteCharactersWhole) {
    struct Case {
        const char* text;
        std::vector<std::string> characters;
    };
    // In each case the pieces joined together give the input back, so no byte is lost or replaced,
    // not even an invalid one.
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        // Chinese characters are three bytes each in UTF-8.
        {"\xe5\x8c\x97\xe4\xba\xac\xe5\xb8\x82", {"\xe5\x8c\x97", "\xe4\xba\xac", "\xe5\xb8\x82"}},
        {"A\xe5\x8c\x97 1", {"A", "\xe5\x8c\x97", " ", "1"}},
        // A character beyond the basic plane (two UTF-16 units) stays one.
        {"x\xf0\x9d\x84\x9ey", {"x", "\xf0\x9d\x84\x9e", "y"}},
        // Invalid bytes stand alone; a cut-off character is split bytewise.
        {"a\xff"
         "b",
         {"a", "\xff", "b"}},
        {"a\xe5\x8c", {"a", "\xe5", "\x8c"}},
        {"\xf8\x80\x80z", {"\xf8", "\x80", "\x80", "z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(KCPSplitCharacters(c.text), c.characters) << c.text;
    EXPECT_TRUE(KCPSplitCharacters(nullptr).empty());
}

TEST(AnsiUtf8, RoundTripInTheUtf8Locale) {
    // No locale is set here, so the test counts on the ANSI encoding in force being UTF-8, where
    // both conversions leave the bytes as they are.
    const char* chinese = "\xe5\x8c\x97\xe4\xba\xac Beijing";
    EXPECT_EQ(KCPAnsiToUTF8(chinese), chinese);
    EXPECT_EQ(KCPUTF8ToAnsi(KCPAnsiToUTF8(chinese).c_str()), chinese);
    EXPECT_EQ(KCPAnsiToUTF8(nullptr), "");
    EXPECT_EQ(KCPUTF8ToAnsi(""), "");
}

// Switches LC_CTYPE for one test and back.
class CtypeLocale {
public:
    // The old name is copied in the initializer, before the body switches the locale. If the
    // switch fails, the locale stays as it was and switched() tells the test to skip.
    explicit CtypeLocale(const char* name) : m_previous(setlocale(LC_CTYPE, nullptr)) {
        m_switched = setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CtypeLocale() { setlocale(LC_CTYPE, m_previous.c_str()); }
    bool switched() const { return m_switched; }

private:
    std::string m_previous;
    bool m_switched = false;
};

TEST(AnsiUtf8, FollowsAGbkLocale) {
    CtypeLocale gbk("zh_CN.GBK");
    if (!gbk.switched()) GTEST_SKIP() << "no GBK locale is installed";
    // The literal is split because a hex escape takes in all hex digits that follow, and "a" is
    // one of them.
    const char* beijingGbk =
        "\xb1\xb1\xbe\xa9"
        "a";
    const char* beijingUtf8 =
        "\xe5\x8c\x97\xe4\xba\xac"
        "a";
    EXPECT_EQ(KCPAnsiToUTF8(beijingGbk), beijingUtf8);
    EXPECT_EQ(KCPUTF8ToAnsi(beijingUtf8), beijingGbk);
    EXPECT_EQ(KCPSplitCharacters(beijingGbk),
              (std::vector<std::string>{"\xb1\xb1", "\xbe\xa9", "a"}));
    // The pattern is one whole character, "_" for the next two bytes, and "A" for the "a" with
    // case ignored.
    EXPECT_TRUE(KCPMatchLike(beijingGbk, "\xb1\xb1_A"));
    // The second byte of a character is no character of its own.
    EXPECT_FALSE(KCPMatchLike(beijingGbk, "%\xb1\xbe%"));
}

}  // namespace
