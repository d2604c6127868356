#pragma once
// Which data sources a map document or Add Data may name. Documents come
// from other people, so what they name is checked before any driver sees
// it: only plain files of the formats Add Data opens, never GDAL's virtual
// file systems ("/vsicurl/", "/vsizip/", ...) or a dataset written inline
// ("<VRTDataset>..."), which would let a document read any local file or
// make network requests.
//
// Allowed: "SHAPE"; "KSP" with "KSPEXT" ksp or gsf (or none); "KVR";
// "GDAL" with "EXT" tif, img or png; "OGR" with "EXT" tab or dxf; and the
// documents' own "MEMORY" data sets.

#include <optional>
#include <string>

class KParameters;

// Why the source may not be opened; none when it may. dataSetName is the
// name of the data set to be opened from it.
std::optional<std::string> refusedDataSource(const KParameters& parameters,
                                             const std::string& dataSetName);

// Whether the text names something other than a plain path: a GDAL
// virtual file system, a URL or an inline dataset.
bool isVirtualOrInline(const std::string& text);
