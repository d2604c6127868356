#pragma once
// PROJ's cs2cs as an oracle: converts points between two coordinate systems
// given as PROJ strings or WKT texts.

#include <string>
#include <utility>
#include <vector>

using XY = std::pair<double, double>;

// Whether the cs2cs program can be run; tests skip when it cannot.
bool haveCs2cs();

// The points converted from `source` to `target`, one per input point; empty
// when cs2cs fails.
std::vector<XY> runCs2cs(const std::string& source, const std::string& target,
                         const std::vector<XY>& points);
