#pragma once
// Map documents named by the user (the command line, a file dialog): how they are told from
// data files and how one is loaded into a map control, with every path made
// absolute so that the document's folder, and the data folders it stores
// relative to it, resolve from any working folder.

#include <string>

class KMapControl;

// True for a path ending in ".xml" (any case), the map document's extension.
bool isMapDocumentPath(const std::string& path);

// The path made absolute against the working folder, with "." and ".."
// steps removed; a path that cannot be made absolute stays as it is.
std::string absolutePath(const std::string& path);

struct KLoadedMapDocument {
    bool loaded = false;
    // Layer entries of the document and how many of them could not be
    // reopened (the map keeps those as unavailable layers, which saving
    // writes back).
    int entries = 0;
    int skipped = 0;
};

// Replaces the control's map by the document's, setting the control's
// centre, scale and dodge-labels flag from it. On failure the control is
// unchanged and error says why.
KLoadedMapDocument loadMapDocument(KMapControl& control, const std::string& path,
                                   std::string& error);
