/*
 * Tracks the pieces in use by count, while the vector itself never shrinks.
 */
#include "map/label_record.h"

void KLabelRecord::resize(int n) {
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) > pieces.size()) pieces.resize(static_cast<std::size_t>(n));
    count = n;
}

KLabelPiece& KLabelRecord::add(int x, int y, int angle, const std::string& text) {
    resize(count + 1);
    KLabelPiece& piece = pieces[static_cast<std::size_t>(count - 1)];
    // Every field is overwritten, since a reused piece still holds an earlier label's values.
    piece.x = x;
    piece.y = y;
    piece.angle = angle;
    piece.text = text;
    return piece;
}
