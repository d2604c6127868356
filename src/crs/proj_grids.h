#pragma once
// Grids named by a coordinate system's text, checked before PROJ sees it.
//
// A datum shift in a projection file (WKT2 "BOUNDCRS" with a
// "PARAMETERFILE", WKT1 "EXTENSION[\"PROJ4_GRIDS\", ...]" or a PROJ string
// with "+nadgrids=") names a file PROJ opens when it converts. The text
// comes with the data, so it may name any path: a pipe there would block
// the program, a file that is no grid would lose every point. Grids are
// therefore taken only by their bare names from PROJ's own resource
// folders, and only when they are regular files there; a text naming any
// other grid loses that datum shift and is drawn unshifted, as a datum PROJ
// cannot relate is.

#include <string>
#include <string_view>
#include <vector>

// The text without the datum shifts whose grids cannot be used; the names
// of those grids are added to `refused`. A text whose brackets cannot be
// followed is answered unchanged when it names no grid, else empty.
std::string KWithoutUnusableGrids(std::string_view text, std::vector<std::string>& refused);

// Whether PROJ may open the grid of this name: "null" (PROJ's own), or a
// bare file name found as a regular file in one of PROJ's resource folders.
bool KProjGridUsable(std::string_view name);
