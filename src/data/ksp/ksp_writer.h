#pragma once
// Writing a KSP file set from any vector data set the engine reads.
//
// KSP data are read-only in the engine; this writer exists for the
// command-line companion and the tests. It writes base.<extension> (the
// geometry file), base.kpi (the record index), base.kdb (the attribute
// table) and base.prj (a byte copy of the projection file the options name,
// else the source's coordinate system; an old base.prj is removed when there
// is neither, unless it is the named projection file itself). Every file is first written under a
// temporary name in the same folder and renamed over the target only when
// all of them are complete, so a failed run leaves any earlier files as they
// were.

#include <string>

class KFeatureDataSet;

struct KKspWriteOptions {
    // Levels of the quadtree of blocks: 1 to 12.
    int levels = 4;
    // "ksp" or "gsf" by custom; any extension without a separator or dot.
    std::string extension = "ksp";
    // The source's own projection file, copied byte for byte as base.prj so
    // that nothing of it is lost; empty: base.prj holds the source's
    // coordinate system as WKT. When base.prj is this very file it is left
    // as it is.
    std::string projectionFile;
};

// Writes every feature the source's unfiltered query yields, in order, as
// records 0, 1, ... Geometries with Z keep it, others get Z 0. The file's
// geometry type is 11 (points; points and multipoints), 18 (multipoints),
// 13 (lines) or 15 (polygons), 0 when no feature has a geometry. 1 on
// success; 0 after a KCPError when the options are out of range, the source
// mixes lines, polygons and points or holds rectangles, the data outgrow the
// format, the source yields other records the second time it is read, or a
// file cannot be written.
int KSPWriteDataSet(KFeatureDataSet* source, const std::string& base,
                    const KKspWriteOptions& options);
