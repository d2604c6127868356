#pragma once
// KShapeTextCodec: the encoding of a table's texts.
//
// A .cpg file beside the .dbf names the encoding its texts are written in
// ("UTF-8", "936", "GBK", "CP1252", ...). Texts read from such a table are
// converted to the engine's narrow encoding, and texts written to it back
// again. Without a .cpg, or when the .cpg names an encoding iconv does not
// know, bytes pass unchanged.

#include <string>
#include <string_view>

class KShapeTextCodec {
public:
    // codePage is the .cpg text; empty for a table without one.
    explicit KShapeTextCodec(const std::string& codePage);

    // From the table's encoding to the engine's; characters that cannot be
    // converted become "?".
    std::string decode(std::string_view text) const;
    // From the engine's encoding to the table's.
    std::string encode(std::string_view text) const;

    // The encoding the table's texts are converted from; empty when they
    // pass unchanged.
    const std::string& getTableEncoding() const { return m_tableEncoding; }

private:
    std::string m_tableEncoding;
};
