#pragma once
// The glyphs of the glyph list: character codes 0 to 255 of one face, each
// drawn as a glyph marker would be (size 12, opaque black) centred in a white
// 32 x 32 picture. Only the codes the face has a visible glyph for are
// drawn: control codes draw nothing in any face, and a code the face lacks
// would be drawn from another face or as an empty box.

#include <QImage>
#include <QString>
#include <vector>

constexpr int kGlyphCount = 256;
constexpr int kGlyphImageSize = 32;

// For each code below kGlyphCount, whether the face itself has a glyph for
// it; control codes count as absent.
std::vector<bool> FaceGlyphs(const QString& face);
// The code a new glyph marker of the face starts on: the first code after
// the blank (from 33) the face has a glyph for; 33 when it has none there.
int FirstVisibleGlyph(const QString& face);
// Picture i shows code i; a null picture where the face has no glyph.
std::vector<QImage> MakeGlyphImages(const QString& face);
