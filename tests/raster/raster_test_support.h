#pragma once
// Shared set-up of the raster tests: the fixture files, a scratch folder,
// the error channel caught, a map control showing one layer, and the peer:
// the same rasters read through GDAL's C API or drawn by gdal_translate.

#include <gdal.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "geometry/rect.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/map_control_qt.h"

class KLayer;

// A file of the test data folder ("raster/lux_elev.tif").
std::string testDataPath(const std::string& relative);

// A fresh empty folder under the system's temporary folder, removed with
// the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    void write(const std::string& name, const std::string& bytes) const;
    // The names of the files in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_path;
};

std::string readFile(const std::string& path);

// A list of string parameters, in the order given.
KRef<KParameters> stringParameters(
    std::initializer_list<std::pair<const char*, const char*>> entries);

// Every error report and trace line sent while it lives. Turns the trace
// on for the given categories (none: the trace stays off).
class CaughtReports {
public:
    explicit CaughtReports(const char* traceCategories = nullptr);
    ~CaughtReports();

    // Numbers of the warnings reported, in order.
    std::vector<int> warnings() const;
    bool hasWarning(int number, const std::string& message) const;
    // Trace lines of the category, without the "category: " prefix.
    std::vector<std::string> traceOf(const std::string& category) const;

private:
    struct Report {
        int eclass;
        int number;
        std::string message;
    };
    static void record(int eclass, int number, const char* message);

    std::vector<Report> m_reports;
    bool m_tracing;
};

// A map control of the given pixel size that shows one layer at a time.
class MapView {
public:
    MapView(int width, int height);
    ~MapView();

    // A new map holding only this layer.
    void show(KLayer* layer);
    // The view: centre, scale (map units per pixel) and rotation.
    void setView(double centerx, double centery, double scale, double rotation = 0.0);
    // The rectangle fitted into the view, grown by the margin (a share of
    // its width and height) on every side.
    void fit(const KRect& bounds, double margin = 0.0);
    void draw();

    // 0x00BBGGRR, as the surface answers.
    std::uint32_t pixel(int x, int y) const;
    bool isWhite(int x, int y) const { return pixel(x, y) == 0x00ffffff; }
    KMapControl_qt& control() { return m_control; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    KMapControl_qt m_control;
    int m_width;
    int m_height;
};

// An RGB picture (rows from the top), as GDAL or the surface gives it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

// The part of the surface at (x, y) of the given size.
Picture surfacePart(const MapView& view, int x, int y, int width, int height);

// Bands read through GDAL as bytes: the whole window resampled to the
// output size, one picture per band (in rgb, one byte a pixel, width x
// height).
std::vector<unsigned char> readBandBytes(const std::string& path, int band, int column, int row,
                                         int columns, int rows, int outWidth, int outHeight);

// What gdal_translate draws of the pixel window at the output size, as RGB;
// "-expand rgb" for palette rasters, bands 1 to 3 otherwise. An empty
// picture when it fails. Tests that call these peers begin with
// REQUIRE_PEER_TOOLS (tests/support/peer_tools.h).
Picture gdalTranslatePicture(const std::string& path, int column, int row, int columns, int rows,
                             int outWidth, int outHeight, bool expandPalette);
// What gdalwarp draws of the map window at the output size (nearest
// pixel): each output pixel shows the raster pixel under its centre. Colour
// rasters only (bands 1 to 3, palettes expanded first; gdal_translate
// expands them).
Picture gdalWarpPicture(const std::string& path, const KRect& window, int outWidth, int outHeight,
                        bool expandPalette);
// The bytes of the band (1 unless given) that gdalwarp draws of the map
// window (nearest pixel); empty when it fails.
// targetSrs, when given, is the system the window is in (gdalwarp -t_srs);
// else the raster's own.
std::vector<unsigned char> gdalWarpBytes(const std::string& path, const KRect& window, int outWidth,
                                         int outHeight, int band = 1,
                                         const std::string& targetSrs = "");

// Mean absolute difference of each channel between two pictures of the
// same size.
std::vector<double> meanDifferences(const Picture& a, const Picture& b);

// The geotransform GDAL reads for the file and its size.
struct GdalGeometry {
    double transform[6] = {};
    int width = 0;
    int height = 0;
};
GdalGeometry gdalGeometry(const std::string& path);

// The colours of an RGB raster as GDAL reads them, to check a drawing at
// the centres of the raster's pixels.
class SourceColours {
public:
    explicit SourceColours(const std::string& path);

    struct Share {
        int samples = 0;
        int matches = 0;
    };
    // Every step-th pixel centre of the raster that the view shows (at
    // least margin pixels inside the surface): how many show the pixel's
    // colour, or with reach 1 that of one of its eight neighbours.
    Share matchesIn(MapView& view, int step, int margin = 3, int reach = 0) const;

private:
    // The colour of pixel i (row by row) as 0x00BBGGRR.
    std::uint32_t colourAt(std::size_t i) const;

    GdalGeometry m_geometry;
    std::vector<unsigned char> m_bands[3];
};

// Writes a GeoTIFF with GDAL's own driver: bands of the type filled by the
// filler (band, column, row → value), the given geotransform.
void writeGeoTiff(const std::string& path, int width, int height, int bands, GDALDataType type,
                  const double transform[6], double (*filler)(int band, int column, int row));
