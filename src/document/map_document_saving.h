#pragma once
// Saving a map document as the user sees it saved: the document and, beside
// it, the projection file its reader takes the map's coordinate system from
// (the document's path with "prj" in place of its last three characters).
// A document saved under a new name without it would reopen without the
// map's system, and its layers in another system would not be drawn where
// they were.

#include <string>

class KMapControl;

// Writes the map's coordinate system beside the document, then the document
// (KMapControl::toCVDOC); each file is written to a new name beside its
// target and renamed over it once complete. A map without a coordinate
// system leaves any projection file there as it is. False when a file
// cannot be written; error then names it, and the document is not written
// when its projection file was not.
bool KSaveMapDocument(const KMapControl& control, const std::string& path, std::string& error);
