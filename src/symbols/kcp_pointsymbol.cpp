/*
 * Builds and deep-copies the markers of a point style. A clone is made through an ordinary
 * constructor, which sets defaults or loads the bitmap, and then takes over the remaining values;
 * the anchor offset comes from one helper shared by the clone methods.
 */
#include "symbols/kcp_pointsymbol.h"

#include <algorithm>

#include "kcp/kcp_binary_file.h"

void kcp_pointsymbol::copyOffsetFrom(const kcp_pointsymbol& other) {
    m_offsetx = other.m_offsetx;
    m_offsety = other.m_offsety;
}

kcp_pointsymbolelement::kcp_pointsymbolelement()
    : kcp_pointsymbol("kcp_pointsymbolelement"), m_element(new kcp_elliptical(0, 0, 10, 10)) {}

kcp_pointsymbolelement* kcp_pointsymbolelement::clone() const {
    auto* copy = new kcp_pointsymbolelement();
    copy->copyOffsetFrom(*this);
    copy->m_width = m_width;
    copy->m_linecolor = m_linecolor;
    copy->m_fillcolor = m_fillcolor;
    copy->m_lockcolor = m_lockcolor;
    // The constructor gave the copy a default ellipse; this replaces it with a clone of the actual
    // shape, or with none when this symbol has none.
    copy->m_element.reset(m_element ? m_element->clone() : nullptr);
    return copy;
}

kcp_element* kcp_pointsymbolelement::setElement(const kcp_element& element) {
    // Detached before the reset, so that storing the clone does not release the element the caller
    // is about to own.
    kcp_element* old = m_element.detach();
    m_element.reset(element.clone());
    return old;
}

kcp_pointsymbolbmpfile::kcp_pointsymbolbmpfile(const char* filename)
    : kcp_pointsymbolbmp("kcp_pointsymbolbmpfile"), m_filename(filename ? filename : "") {
    load();
}

kcp_pointsymbolbmpfile::kcp_pointsymbolbmpfile(const char* filename, std::uint32_t alphacolor)
    : kcp_pointsymbolbmpfile(filename) {
    m_hasalphacolor = 1;
    m_alphacolor = alphacolor;
}

kcp_pointsymbolbmpfile* kcp_pointsymbolbmpfile::clone() const {
    auto* copy = m_hasalphacolor ? new kcp_pointsymbolbmpfile(m_filename.c_str(), m_alphacolor)
                                 : new kcp_pointsymbolbmpfile(m_filename.c_str());
    copy->copyOffsetFrom(*this);
    return copy;
}

void kcp_pointsymbolbmpfile::load() {
    // Documents written on Windows name symbol files with backslashes.
    std::string path = m_filename;
    // Only the local path is converted, so m_filename stays as given and a clone repeats the
    // conversion: "icons\pin.bmp" is opened as "icons/pin.bmp".
    std::replace(path.begin(), path.end(), '\\', '/');
    // A pipe named like a bitmap would block the image reader for ever.
    if (!KCPIsRegularFile(path)) {
        m_bitmap.reset();
        return;
    }
    m_bitmap.reset(loadBitmapFile(path.c_str()));
}

kcp_pointsymbolfont::kcp_pointsymbolfont(const kcp_font& font, int charcode)
    : kcp_pointsymbol("kcp_pointsymbolfont"), m_font(new kcp_font(font)), m_charcode(charcode) {}

kcp_pointsymbolfont* kcp_pointsymbolfont::clone() const {
    // The constructor needs a font, so a symbol without one passes a temporary, and the copy's
    // font is dropped again below.
    auto* copy = new kcp_pointsymbolfont(m_font ? *m_font : kcp_font(""), m_charcode);
    copy->copyOffsetFrom(*this);
    if (!m_font) copy->m_font.reset();
    return copy;
}
