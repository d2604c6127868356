#include "kcp/kcp_text.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "kcp/kcp_characters_p.h"
#include "kcp/kcp_recode.h"

namespace {

constexpr size_t kMaxDirectoryLength = 2047;

std::string recoded(const char* text, const char* from, const char* to) {
    std::string out;
    if (text) KCPRecode(text, from, to, out);
    return out;
}

// One character of a LIKE pattern against one of the text: single bytes
// compare lowered, multi-byte characters exactly.
bool sameCharacter(std::string_view patternCharacter, std::string_view textCharacter) {
    if (patternCharacter.size() == 1 && textCharacter.size() == 1) {
        return tolower(static_cast<unsigned char>(patternCharacter[0])) ==
               tolower(static_cast<unsigned char>(textCharacter[0]));
    }
    return patternCharacter == textCharacter;
}

}  // namespace

std::string KCPAnsiToUTF8(const char* text) {
    return recoded(text, "ANSI", "UTF-8");
}

std::string KCPUTF8ToAnsi(const char* text) {
    return recoded(text, "UTF-8", "ANSI");
}

std::vector<std::string> KCPSplitCharacters(const char* text) {
    std::vector<std::string> characters;
    if (!text) return characters;
    for (std::string_view character : KCharacterViews(text)) characters.emplace_back(character);
    return characters;
}

std::optional<std::string> KCPPathDirectory(const char* path) {
    if (!path) return std::nullopt;
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    if (!last) return std::string(".");
    if (last == path) return std::string(1, *path);
    size_t length = static_cast<size_t>(last - path);
    if (length > kMaxDirectoryLength) return std::nullopt;
    return std::string(path, length);
}

std::string KCPTrimRight(const char* text) {
    if (!text) return std::string();
    std::string trimmed = text;
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    return trimmed;
}

void KCPStrToUpper(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = static_cast<char>(toupper(static_cast<unsigned char>(*text)));
}

void KCPStrToLower(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = static_cast<char>(tolower(static_cast<unsigned char>(*text)));
}

double KCPAtofLocale(const char* text) {
    if (!text) return 0.0;
    std::string number = text;
    const char* separator = localeconv()->decimal_point;
    if (separator && strcmp(separator, ".") != 0) {
        size_t point = number.find('.');
        if (point != std::string::npos) number.replace(point, 1, separator);
    }
    return atof(number.c_str());
}

// Walks text and pattern together. On a mismatch the last "%" seen takes one
// more character of the text and the rest of the pattern is tried again from
// there: the same answer as trying every position after each "%", without
// the cost growing with the number of "%" in the pattern.
bool KCPMatchLike(const char* text, const char* pattern) {
    if (!text || !pattern) return false;
    std::vector<std::string_view> textChars = KCharacterViews(text);
    std::vector<std::string_view> patternChars = KCharacterViews(pattern);
    size_t t = 0;
    size_t p = 0;
    size_t lastPercent = std::string_view::npos;
    size_t textAtPercent = 0;
    while (t < textChars.size()) {
        if (p < patternChars.size() && patternChars[p] == "%") {
            lastPercent = p++;
            textAtPercent = t;
        } else if (p < patternChars.size() &&
                   (patternChars[p] == "_" || sameCharacter(patternChars[p], textChars[t]))) {
            ++p;
            ++t;
        } else if (lastPercent != std::string_view::npos) {
            p = lastPercent + 1;
            t = ++textAtPercent;
        } else {
            return false;
        }
    }
    // What is left of the pattern may only be "%", which matches nothing.
    while (p < patternChars.size() && patternChars[p] == "%") ++p;
    return p == patternChars.size();
}
