/*
 * Converts text between encodings in two stages. Both names are first resolved to iconv names,
 * with code page numbers going through a table and "ANSI" through the locale. Texts whose names
 * then differ only in spelling are copied; others run through a converter that writes into a
 * growing buffer, replaces what it cannot convert and goes on to the end of the text.
 */
#include "kcp/kcp_recode.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "kcp/kcp_iconv_p.h"

namespace {

// Windows code pages whose iconv name is not "CP<number>".
struct CodePageName {
    const char* number;
    const char* name;
};
constexpr CodePageName kCodePageNames[] = {
    {"65001", "UTF-8"},      {"20127", "ASCII"},      {"1200", "UTF-16LE"},
    {"1201", "UTF-16BE"},    {"20936", "GB2312"},     {"54936", "GB18030"},
    {"28591", "ISO-8859-1"}, {"28592", "ISO-8859-2"}, {"28595", "ISO-8859-5"},
    {"28597", "ISO-8859-7"}, {"28599", "ISO-8859-9"}, {"28605", "ISO-8859-15"},
};

bool allDigits(const char* text) {
    if (!*text) return false;
    // The cast matters: isdigit is undefined for negative values, which plain char can give for
    // bytes beyond ASCII.
    for (; *text; ++text) {
        if (!isdigit(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

bool isAsciiCodeset(const std::string& codeset) {
    // "ANSI_X3.4-1968" is the name glibc reports for the plain C locale. An empty name counts as
    // ASCII too, so a locale that could not be opened leads on to the UTF-8 default.
    return codeset.empty() || strcasecmp(codeset.c_str(), "ANSI_X3.4-1968") == 0 ||
           strcasecmp(codeset.c_str(), "ASCII") == 0 ||
           strcasecmp(codeset.c_str(), "US-ASCII") == 0;
}

// The codeset the environment's locale names, whether or not the program
// has switched to that locale.
std::string environmentCodeset() {
    // Worked out on the first call and kept, so later changes to the environment are not noticed.
    static const std::string codeset = [] {
        locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (!locale) return std::string();
        // Copied into a string before freelocale, because the text belongs to the locale object.
        std::string name = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
        return name;
    }();
    return codeset;
}

// Names compare without case, "-" and "_": "utf8" and "UTF-8" are one.
std::string comparableName(const std::string& name) {
    std::string result;
    for (char c : name) {
        if (c != '-' && c != '_')
            result += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// "?" in the target encoding, for characters that could not be converted.
std::string substituteMark(const std::string& toEncoding) {
    // The mark has to be encoded for the target: in UTF-16LE it is two bytes, 3F 00. Where that
    // conversion fails, the plain ASCII byte is used.
    KIconv converter(toEncoding.c_str(), "ASCII");
    std::string mark = "?";
    if (!converter.isOpen()) return mark;
    char encoded[16];
    char* in = mark.data();
    size_t inLeft = 1;
    char* out = encoded;
    size_t outLeft = sizeof encoded;
    if (converter.convert(&in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) return mark;
    return std::string(encoded, out);
}

// Output buffer of a conversion: grows as needed, keeps what was written.
class ConvertedText {
public:
    explicit ConvertedText(std::string& out, size_t expected) : m_out(out) {
        // The extra 16 bytes keep the size above zero, so that doubling in grow makes progress
        // even for an empty text. A text of 10 bytes starts with 26 and grows to 52.
        m_out.resize(expected + 16);
    }
    // Until this runs, the string is longer than its contents; here it is cut to the bytes really
    // written.
    ~ConvertedText() { m_out.resize(m_used); }

    char* next() { return m_out.data() + m_used; }
    size_t room() const { return m_out.size() - m_used; }
    void advanceTo(char* next) { m_used = static_cast<size_t>(next - m_out.data()); }
    // Resizing may move the buffer, so a pointer from next() is stale afterwards and has to be
    // fetched again.
    void grow() { m_out.resize(m_out.size() * 2); }
    void append(const std::string& text) {
        while (room() < text.size()) grow();
        m_out.replace(m_used, text.size(), text);
        m_used += text.size();
    }

private:
    std::string& m_out;
    size_t m_used = 0;
};

// Runs the converter over the whole text; answers false when a character
// had to be replaced.
bool convertAll(KIconv& converter, std::string_view text, const std::string& from,
                const std::string& to, std::string& out) {
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    bool exact = true;
    std::optional<KIconv> toUtf32;
    std::string mark;
    ConvertedText converted(out, text.size());
    while (inLeft > 0) {
        char* next = converted.next();
        size_t outLeft = converted.room();
        // The call moves in, inLeft and next past what it handled, even when it stops early.
        // Recording next before looking at the result keeps the part already converted.
        size_t result = converter.convert(&in, &inLeft, &next, &outLeft);
        converted.advanceTo(next);
        if (result != static_cast<size_t>(-1)) continue;
        // Only the output space ran out; the input position stands at the first unconverted
        // character, so the loop resumes there after growing.
        if (errno == E2BIG) {
            converted.grow();
            continue;
        }
        // Invalid or unconvertible character: skip it whole, mark its place.
        exact = false;
        // Opened at the first failure only, as exact texts never need it. Converting from the
        // source encoding to UTF-32 shows how many bytes the failing character takes.
        if (!toUtf32) toUtf32.emplace("UTF-32LE", from.c_str());
        // When no such converter can be had, a single byte is skipped, and each further byte that
        // fails gets its own mark.
        size_t skip = toUtf32->isOpen() ? KCharacterLength(*toUtf32, in, inLeft) : 1;
        in += skip;
        inLeft -= skip;
        if (mark.empty()) mark = substituteMark(to);
        converted.append(mark);
        // Drops any state left from the failed character, so that the next one is read from a
        // fresh start.
        converter.reset();
    }
    // The final shift sequence of stateful targets.
    for (;;) {
        char* next = converted.next();
        size_t outLeft = converted.room();
        // Null input asks iconv to write the bytes that return the target to its initial state.
        // They may not fit either, hence the same growing as above.
        size_t result = converter.convert(nullptr, nullptr, &next, &outLeft);
        converted.advanceTo(next);
        if (result != static_cast<size_t>(-1) || errno != E2BIG) break;
        converted.grow();
    }
    return exact;
}

}  // namespace

std::string KCPAnsiEncoding() {
    const char* current = nl_langinfo(CODESET);
    // nl_langinfo reflects the locale set by the program, which is "C" until setlocale is called;
    // the environment is therefore asked next.
    if (current && !isAsciiCodeset(current)) return current;
    std::string environment = environmentCodeset();
    if (!isAsciiCodeset(environment)) return environment;
    return "UTF-8";
}

std::string KCPEncodingName(const char* encoding) {
    if (!encoding || !*encoding || strcasecmp(encoding, "ANSI") == 0) return KCPAnsiEncoding();
    if (!allDigits(encoding)) return encoding;
    for (const CodePageName& codePage : kCodePageNames) {
        if (strcmp(codePage.number, encoding) == 0) return codePage.name;
    }
    // A number not in the table, such as "1252", becomes "CP1252"; whether iconv knows it shows
    // only when the converter is opened.
    return std::string("CP") + encoding;
}

bool KCPRecode(std::string_view text, const char* fromEncoding, const char* toEncoding,
               std::string& out) {
    // Clearing comes first, so text must not be a view into out.
    out.clear();
    std::string from = KCPEncodingName(fromEncoding);
    std::string to = KCPEncodingName(toEncoding);
    if (comparableName(from) == comparableName(to)) {
        out.assign(text);
        return true;
    }
    KIconv converter(to.c_str(), from.c_str());
    if (!converter.isOpen()) return false;
    return convertAll(converter, text, from, to, out);
}
