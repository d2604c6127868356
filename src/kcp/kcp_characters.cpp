#include <strings.h>

#include "kcp/kcp_characters_p.h"
#include "kcp/kcp_iconv_p.h"
#include "kcp/kcp_recode.h"

namespace {

// Length of the UTF-8 sequence at the start of text; 1 for a byte that does
// not start a valid sequence.
size_t utf8CharacterLength(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                    : lead >= 0xE0                 ? 3
                    : lead >= 0xC2                 ? 2
                                                   : 0;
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
