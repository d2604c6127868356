/*
 * Measures how well drawn maps match those of the GDAL tools. rasterize burns a shapefile for the
 * same view and size, and its pixels go with the drawn view to agreement, which compares pixel by
 * pixel, or to coverageAgreement, which tolerates a small displacement. reproject and vectorExtent
 * supply data in another coordinate system and the rectangle it covers. The tools run through the
 * shell and must be on the path; failures come back in the results, not as exceptions.
 */
#include "peer_rasterize.h"

#include <gdal.h>
#include <ogr_api.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "drawing_test_support.h"
#include "shape_layer_test_support.h"

namespace {

std::string number(double value) {
    char text[64];
    // 17 significant digits bring a double back unchanged, so the tool works on exactly the view
    // that was drawn.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Whether the mask has a set pixel within `reach` of (x, y).
bool near(const std::vector<char>& mask, int width, int height, int x, int y, int reach) {
    // The neighbourhood is a square: reach 1 looks at 9 pixels, reach 0 at (x, y) alone. Places
    // beyond the edge count as not set.
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            if (mask[static_cast<std::size_t>(py) * width + px]) return true;
        }
    }
    return false;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    char folder[] = "/tmp/corvane_peer_XXXXXX";
    // mkdtemp writes the chosen name over the X characters, hence an array and not a literal. If
    // it fails, the path stays empty and the destructor removes nothing.
    if (mkdtemp(folder)) m_path = folder;
}

ScratchFolder::~ScratchFolder() {
    if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
}

std::vector<unsigned char> rasterize(const std::string& shapefile, const std::string& layer,
                                     const KRect& view, int width, int height,
                                     const std::string& folder) {
    const std::string output = folder + "/burnt.tif";
    // Shapes are burnt as 0 on a background of 255, which both comparisons below rely on. -te
    // takes left, bottom, right, top, an order different from KRect's. The output name is fixed,
    // so calls with the same folder write to the same file.
    const std::string command = "gdal_rasterize -q -burn 0 -init 255 -ot Byte -te " +
                                number(view.m_left) + " " + number(view.m_bottom) + " " +
                                number(view.m_right) + " " + number(view.m_top) + " -ts " +
                                std::to_string(width) + " " + std::to_string(height) + " -l " +
                                layer + " '" + shapefile + "' '" + output + "'";
    if (std::system(command.c_str()) != 0) return {};
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(output.c_str(), GA_ReadOnly);
    if (!dataset) return {};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    const CPLErr error = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height,
                                      pixels.data(), width, height, GDT_Byte, 0, 0);
    // Closed before the error is looked at, so that a failed read does not leave the file open.
    GDALClose(dataset);
    if (error != CE_None) return {};
    return pixels;
}

// Shared background counts as agreement, so a nearly empty picture can score high; painted tells
// the caller whether anything was drawn. In 100 by 100 pixels, 100 that differ give 0.99. burnt
// must hold width times height values, so the empty result of a failed rasterize must not be
// passed in.
double agreement(ShapeMapView& view, const std::vector<unsigned char>& burnt, int width, int height,
                 int* painted) {
    int same = 0;
    *painted = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool ours = view.pixel(x, y) != kWhite;
            const bool theirs = burnt[static_cast<std::size_t>(y) * width + x] == 0;
            *painted += ours;
            same += ours == theirs;
        }
    }
    return static_cast<double>(same) / (width * height);
}

Coverage coverageAgreement(ShapeMapView& view, const std::vector<unsigned char>& burnt, int width,
                           int height, int reach) {
    const std::size_t size = static_cast<std::size_t>(width) * height;
    std::vector<char> ours(size), theirs(size);
    Coverage coverage;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            ours[at] = view.pixel(x, y) != kWhite;
            theirs[at] = burnt[at] == 0;
            coverage.painted += ours[at];
            coverage.burnt += theirs[at];
        }
    }
    // Needs both masks complete, since near also looks at later rows. Matches are counted from
    // both sides: with 100 painted and 80 burnt, of which 90 and 80 lie near the other, the
    // agreement is 170 / 180, about 0.94.
    long long matched = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            if (ours[at] && near(theirs, width, height, x, y, reach)) ++matched;
            if (theirs[at] && near(ours, width, height, x, y, reach)) ++matched;
        }
    }
    const int total = coverage.painted + coverage.burnt;
    coverage.agreement = total > 0 ? static_cast<double>(matched) / total : 1.0;
    return coverage;
}

bool reproject(const std::string& source, const std::string& output, const std::string& target) {
    // ogr2ogr takes the output before the source. Features that cannot be converted are skipped,
    // so a true result does not mean that all of them arrived.
    const std::string command =
        "OGR_ENABLE_PARTIAL_REPROJECTION=YES ogr2ogr -q -skipfailures -t_srs '" + target + "' '" +
        output + "' '" + source + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 && access(output.c_str(), R_OK) == 0;
}

KRect vectorExtent(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!dataset) return KRect();
    KRect extent;
    OGREnvelope envelope;
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    if (layer && OGR_L_GetExtent(layer, &envelope, 1) == OGRERR_NONE) {
        // KRect takes left, top, right, bottom, so MaxY comes second. Only the first layer is
        // measured.
        extent = KRect(envelope.MinX, envelope.MaxY, envelope.MaxX, envelope.MinY);
    }
    GDALClose(dataset);
    return extent;
}
