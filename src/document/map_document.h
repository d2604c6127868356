#pragma once
// The map document: an XML file (root "CVDOC", "VERSION" "1.0") that holds
// the view of a map (centre, scale, dodge-labels flag) and its layers in
// drawing order, each with the parameters that reopen its data, its
// visibility, scale ranges, labels and render. KMapControl::fromCVDOC and
// KMapControl::toCVDOC (map/map_control.h) read and write it; this module
// defines them.
//
// The map's coordinate system is not stored in the document: the reader
// takes it from a projection file next to the document (the document's path
// with "prj", else "PRJ", in place of its last three characters), which
// toCVDOC never writes; KSaveMapDocument (map_document_saving.h) writes both.
//
// Reading builds the new map completely before it replaces the control's
// map, so a document that cannot be read leaves the control as it was.
// Writing goes to a new file beside the target that is renamed over it when
// complete.

#include <cstddef>

// Documents larger than this are refused unread: real map documents are a
// few kilobytes, and the whole file is parsed in memory.
constexpr std::size_t kMaxMapDocumentBytes = 16u << 20;
// Projection files larger than this leave the map without a coordinate
// system.
constexpr std::size_t kMaxProjectionFileBytes = 1u << 20;
