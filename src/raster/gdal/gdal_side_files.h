#pragma once
// The files GDAL may open beside a raster: its metadata (".aux.xml",
// ".aux"), overviews (".ovr"), world file (".wld", ".tfw", ".pgw") and an
// Imagine file's spill file (".ige").
//
// Any of them may be a pipe, which GDAL would wait on forever, and a
// ".aux.xml" may give a coordinate system naming a grid at any path, which
// GDAL's PROJ would open while it reads the file. GDAL is therefore told
// which files lie beside the raster (its sibling list): only the regular
// ones, and not a ".aux.xml" whose coordinate system names a grid that
// cannot be used. The files an open data set still uses are checked once
// more after opening (an Imagine spill file is opened only when read).

#include <cpl_string.h>
#include <gdal.h>

#include <string>
#include <vector>

class KGDALSideFiles {
public:
    // Looks at the folder of the raster at `path`: side files that are no
    // regular files are left out with the warning "FILE: not a regular
    // file".
    explicit KGDALSideFiles(const std::string& path);

    // The sibling list for GDALOpenEx (names without folder, null-ended);
    // valid while this object lives.
    char** siblings() { return m_pointers.data(); }

    // Whether GDAL may read the raster's ".aux.xml": false when it is no
    // regular file or its coordinate system was refused. GDAL reads it even
    // when the sibling list leaves it out, so its persistent metadata is
    // switched off for that raster instead.
    bool metadataReadable() const { return m_metadatareadable; }

    // The coordinate system of a ".aux.xml" that was left out for the grids
    // it names (empty when none was): the data set uses it, without them.
    const std::string& refusedMetadataSrs() const { return m_metadatasrs; }

private:
    void readMetadataSrs(const std::string& path);

    std::vector<std::string> m_names;
    std::vector<char*> m_pointers;
    std::string m_metadatasrs;
    bool m_metadatareadable = true;
};

// The first file the open data set names that exists and is no regular
// file; empty when there is none.
std::string KGDALSpecialFileIn(GDALDatasetH handle);
