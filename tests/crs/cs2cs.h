#pragma once
// PROJ's cs2cs as an oracle: converts points between two coordinate systems
// given as PROJ strings or WKT texts.

#include <string>
#include <utility>
#include <vector>

#include "../support/peer_tools.h"

using XY = std::pair<double, double>;

// Tests that need the program begin with REQUIRE_PEER_TOOLS("cs2cs").

// The points converted from `source` to `target`, one per input point; empty
// when cs2cs fails.
std::vector<XY> runCs2cs(const std::string& source, const std::string& target,
                         const std::vector<XY>& points);
