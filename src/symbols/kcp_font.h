#pragma once
// kcp_font: the face, size and colour of text and glyph symbols.

#include <cstdint>
#include <string>

#include "kcp/kobject.h"

class kcp_font : public KObject {
public:
    // The face name is copied; a null name gives an empty one.
    explicit kcp_font(const char* name);
    // Constructs with the other font's name, then copies size, colour and underline.
    kcp_font(const kcp_font& other);
    ~kcp_font() override = default;

    std::string m_name;                  // face name in the engine's narrow encoding
    int m_size = 12;                     // character height in pixels
    std::uint32_t m_color = 0xff000000;  // 0xAABBGGRR
    int m_underline = 0;
};
