#pragma once
// One label as the placement rules leave it: the pieces of text to draw and
// the paint whose font draws them. Most labels are one piece; a
// character-along label has one piece per character.

#include <string>
#include <vector>

// A piece's text is drawn with its top-left corner at (x, y) when the angle
// is 0, otherwise from (x, y) along the angle (degrees, counter-clockwise).
struct KLabelPiece {
    int x = 0;
    int y = 0;
    int angle = 0;
    std::string text;
};

struct KLabelRecord {
    // The label cache's reference to the paint (KLabelCache::getPaint).
    int paint = -1;
    // Only the first count pieces are in use: a record read back reuses the
    // pieces (and their texts' memory) of the previous one.
    std::vector<KLabelPiece> pieces;
    int count = 0;

    // Makes room for n pieces and marks them as in use.
    void resize(int n);
    void clear() { count = 0; }
    // Appends a piece and answers it.
    KLabelPiece& add(int x, int y, int angle, const std::string& text);
};
