#pragma once
// The "DIR" parameter of a layer's data source as a map document stores it.
//
// A folder inside the document's folder is stored relative to it ("." for
// the folder itself, "./sub" below it), and a folder beside it (below the
// parent of the document's folder, when that parent is not a root) as
// "../sibling", so a document moved together with its data still opens; any
// other folder is stored as it is. Stored values use "/" only; "\" is
// accepted as a separator when reading, as documents written on Windows
// have it.

#include <string>

// The value to store for the data folder dir of a document whose folder is
// documentFolder. A folder only counts as inside when the document's folder
// is followed by a separator in it: "/maps/data" is inside "/maps", while
// "/mapsold" is not.
std::string storedDirValue(const std::string& documentFolder, const std::string& dir);

// The data folder a stored value names. "." and "./sub" are the document's
// folder followed by the value without its first character; ".." and
// "../sibling" are resolved step by step against the document's folder
// ("/maps" and "../data" give "/data"). Any other value starting with "."
// is read as older writers meant it: the folder followed by the value
// without its first character (".old" beside "/maps" is "/mapsold").
// Backslashes of the stored value become "/".
std::string openedDirValue(const std::string& documentFolder, const std::string& stored);
