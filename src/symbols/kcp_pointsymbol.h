#pragma once
// Point symbols: the markers a point style draws at a feature's anchor.
// kcp_pointsymbolelement draws a shape, kcp_pointsymbolbmpfile a bitmap
// loaded from a file and kcp_pointsymbolfont one glyph of a font.

#include <cstdint>
#include <string>

#include "kcp/kref.h"
#include "symbols/kcp_element.h"
#include "symbols/kcp_font.h"
#include "symbols/surface.h"

// Symbol type codes answered by getSymbolType.
enum { KCP_SYMBOL_ELEMENT = 1, KCP_SYMBOL_BITMAP = 2, KCP_SYMBOL_FONT = 3 };

class kcp_pointsymbol : public KObject {
public:
    ~kcp_pointsymbol() override = default;
    virtual int getSymbolType() const = 0;
    // A new copy, owned by the caller; none for symbols that cannot be copied.
    virtual kcp_pointsymbol* clone() const = 0;

    int m_offsetx = 0;  // pixels from the anchor point
    int m_offsety = 0;

protected:
    explicit kcp_pointsymbol(const char* className) : KObject(className) {}
    void copyOffsetFrom(const kcp_pointsymbol& other);
};

class kcp_pointsymbolelement : public kcp_pointsymbol {
public:
    // A red 10 by 10 ellipse with a black outline of width 1.
    kcp_pointsymbolelement();
    ~kcp_pointsymbolelement() override = default;
    int getSymbolType() const override { return KCP_SYMBOL_ELEMENT; }
    kcp_pointsymbolelement* clone() const override;

    // Stores a clone of the element and hands the previous one back, owned
    // by the caller (wrap it in a KRef).
    kcp_element* setElement(const kcp_element& element);

    int m_width = 1;  // line width of the shape's outline
    std::uint32_t m_linecolor = 0xff000000;
    std::uint32_t m_fillcolor = 0xff0000ff;
    int m_lockcolor = 0;  // set: the symbol's own colours win over the paint's
    KRef<kcp_element> m_element;
};

// A symbol showing a bitmap of the paint surface, deleted with the symbol.
class kcp_pointsymbolbmp : public kcp_pointsymbol {
public:
    ~kcp_pointsymbolbmp() override = default;
    int getSymbolType() const override { return KCP_SYMBOL_BITMAP; }
    // A bitmap without a source cannot be made again: no copy.
    kcp_pointsymbolbmp* clone() const override { return nullptr; }
    virtual int isFile() const { return 0; }

    KBitmapPtr m_bitmap;  // none when the bitmap could not be loaded

protected:
    explicit kcp_pointsymbolbmp(const char* className) : kcp_pointsymbol(className) {}
};

class kcp_pointsymbolbmpfile : public kcp_pointsymbolbmp {
public:
    // Loads the bitmap (BMP or PNG) from the file; a file that cannot be
    // loaded leaves the symbol without a bitmap, and it then draws nothing.
    explicit kcp_pointsymbolbmpfile(const char* filename);
    // As above, with pixels of the transparent colour left out when drawn.
    kcp_pointsymbolbmpfile(const char* filename, std::uint32_t alphacolor);
    ~kcp_pointsymbolbmpfile() override = default;
    // Loads the file again, with the same transparent colour and offset.
    kcp_pointsymbolbmpfile* clone() const override;
    int isFile() const override { return 1; }

    int m_hasalphacolor = 0;
    std::uint32_t m_alphacolor = 0xffffffff;  // the transparent colour
    std::string m_filename;                   // as given; "\" also separates folders

private:
    void load();
};

class kcp_pointsymbolfont : public kcp_pointsymbol {
public:
    // Keeps its own copy of the font.
    kcp_pointsymbolfont(const kcp_font& font, int charcode);
    ~kcp_pointsymbolfont() override = default;
    int getSymbolType() const override { return KCP_SYMBOL_FONT; }
    kcp_pointsymbolfont* clone() const override;

    KRef<kcp_font> m_font;
    int m_charcode;  // character code of the glyph
};
