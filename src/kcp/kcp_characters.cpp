#include <strings.h>

#include "kcp/kcp_characters_p.h"
#include "kcp/kcp_iconv_p.h"
#include "kcp/kcp_recode.h"

namespace {

// Bytes in the UTF-8 sequence that this lead byte starts; 0 for a byte that
// cannot start one (a continuation byte, an overlong or out-of-range lead).
size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Length of the UTF-8 character at the start of text; 1 for a byte that
// does not start a complete, valid sequence.
size_t utf8CharacterLength(std::string_view text) {
    size_t length = utf8SequenceLength(static_cast<unsigned char>(text[0]));
    if (length <= 1 || length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

bool isUtf8(const std::string& encoding) {
    return strcasecmp(encoding.c_str(), "UTF-8") == 0 || strcasecmp(encoding.c_str(), "UTF8") == 0;
}

}  // namespace

std::vector<std::string_view> KCharacterViews(std::string_view text) {
    std::vector<std::string_view> characters;
    std::string encoding = KCPAnsiEncoding();
    // UTF-8, the usual case, is split without iconv.
    if (isUtf8(encoding)) {
        while (!text.empty()) {
            size_t length = utf8CharacterLength(text);
            characters.push_back(text.substr(0, length));
            text.remove_prefix(length);
        }
        return characters;
    }
    KIconv toUtf32("UTF-32LE", encoding.c_str());
    while (!text.empty()) {
        size_t length = toUtf32.isOpen() ? KCharacterLength(toUtf32, text.data(), text.size()) : 1;
        characters.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return characters;
}
