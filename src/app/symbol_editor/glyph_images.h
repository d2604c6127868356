#pragma once
// The pictures of the glyph list: character codes 0 to 255 of one face, each
// drawn as a glyph marker would be (size 12, opaque black) centred in a white
// 32 x 32 picture.

#include <QImage>
#include <QString>
#include <vector>

constexpr int kGlyphCount = 256;
constexpr int kGlyphImageSize = 32;

std::vector<QImage> MakeGlyphImages(const QString& face);
