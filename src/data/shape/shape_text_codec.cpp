#include "data/shape/shape_text_codec.h"

#include "kcp/kcp_error.h"
#include "kcp/kcp_recode.h"

namespace {

constexpr const char* kNarrowEncoding = "ANSI";

}  // namespace

KShapeTextCodec::KShapeTextCodec(const std::string& codePage) {
    if (codePage.empty()) return;
    // Converting an empty text tells whether iconv knows both encodings. An
    // unknown one leaves the table's bytes as they are rather than turning
    // every text into nothing.
    std::string probe;
    if (!KCPRecode("", codePage.c_str(), kNarrowEncoding, probe)) {
        KCPDebug("KShapeTextCodec", "unknown code page %s", codePage.c_str());
        return;
    }
    m_tableEncoding = codePage;
}

std::string KShapeTextCodec::decode(std::string_view text) const {
    if (m_tableEncoding.empty()) return std::string(text);
    std::string out;
    KCPRecode(text, m_tableEncoding.c_str(), kNarrowEncoding, out);
    return out;
}

std::string KShapeTextCodec::encode(std::string_view text) const {
    if (m_tableEncoding.empty()) return std::string(text);
    std::string out;
    KCPRecode(text, kNarrowEncoding, m_tableEncoding.c_str(), out);
    return out;
}
