#pragma once
// GDAL's tools as the oracle of where features land: gdal_rasterize burns a
// file over a view, ogr2ogr reprojects a file, and the pixels a map control
// painted are compared with the burnt ones.

#include <string>
#include <vector>

#include "geometry/rect.h"

class ShapeMapView;

// A scratch folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Burns 0 into a white (255) raster of width x height over the view, as
// gdal_rasterize does: a pixel is burnt when its centre is inside (lines and
// points: every pixel they touch). Empty when the tool fails.
std::vector<unsigned char> rasterize(const std::string& shapefile, const std::string& layer,
                                     const KRect& view, int width, int height,
                                     const std::string& folder);

// Share of pixels on which both agree: painted here and burnt there, or
// neither.
double agreement(ShapeMapView& view, const std::vector<unsigned char>& burnt, int width, int height,
                 int* painted);

// Coverage agreement outside edges: the share of painted and burnt pixels
// (together) that have a pixel of the other kind within `reach` pixels. A
// shape drawn where GDAL burns it scores near 1 whatever its size; one
// drawn elsewhere scores near 0.
struct Coverage {
    double agreement = 0;
    int painted = 0;
    int burnt = 0;
};
Coverage coverageAgreement(ShapeMapView& view, const std::vector<unsigned char>& burnt, int width,
                           int height, int reach);

// ogr2ogr of the file into `target` (anything -t_srs takes) as a shapefile;
// vertices PROJ cannot convert are left out of their feature. False when
// the tool fails.
bool reproject(const std::string& source, const std::string& output, const std::string& target);

// The extent of a vector file's first layer as OGR reads it; empty when it
// cannot be read.
KRect vectorExtent(const std::string& path);
