#pragma once
// Sorting the records of a cursor by one field, for the attribute table.
//
// Every record's value of the field is read once (through the cursor's
// nextValue, or through whole features for drivers that have no
// nextValue), then the positions are sorted: absent values first, then
// numbers ascending, then texts in byte order of the engine's encoding
// (code-point order for UTF-8); equal values keep the cursor's order.

#include <optional>
#include <vector>

class CWorkProgress;
class KFeatureCursor;

// The cursor's positions in sorted order; none when cancelled. The
// cursor's position afterwards is undefined.
std::optional<std::vector<int>> SortCursorByField(KFeatureCursor& cursor, int field,
                                                  CWorkProgress& progress);
