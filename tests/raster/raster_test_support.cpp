/*
 * Gives the raster tests two sides to compare: what the map control draws, read back pixel by
 * pixel, and what GDAL reads through its C API or its command-line tools. The tools write a
 * GeoTIFF into a scratch folder, which is read into memory before the folder goes. Pictures hold
 * red, green, blue bytes from the top row down, so surfacePart and the tool functions can both
 * feed meanDifferences, while SourceColours checks screen pixels directly against the raster. A
 * failed GDAL read or command comes back as an empty result, which callers have to check for.
 */
#include "raster_test_support.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"
#include "map/layer.h"
#include "map/map.h"
#include "symbols/surface.h"

std::string testDataPath(const std::string& relative) {
    return std::string(CORVANE_TEST_DATA) + "/" + relative;
}

ScratchFolder::ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvane_raster_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. On failure
    // m_path stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor, which would end the program.
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const {
    // Replaces a file of the same name. The stream closes on return, so the bytes can be read back
    // straight away.
    std::ofstream out(m_path / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> ScratchFolder::names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    // A file that can't be opened gives an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

KRef<KParameters> stringParameters(
    std::initializer_list<std::pair<const char*, const char*>> entries) {
    KRef<KParameters> parameters(new KParameters);
    for (const auto& [name, text] : entries) {
        KDataString value(text);
        parameters->addParameter(&value, name);
    }
    return parameters;
}

CaughtReports::CaughtReports(const char* traceCategories) : m_tracing(traceCategories != nullptr) {
    if (m_tracing) KCPSetConfigOption("KCP_DEBUG", traceCategories);
    // The handler is given the address of m_reports, so the object must stay where it is until its
    // destructor pops the handler. Nested objects have to end in reverse order.
    KCPPushErrorHandlerEx(record, &m_reports);
}

CaughtReports::~CaughtReports() {
    KCPPopErrorHandler();
    // Only an object that turned the trace on clears the option; one without categories leaves it
    // alone.
    if (m_tracing) KCPSetConfigOption("KCP_DEBUG", nullptr);
}

// Static because the handler is a plain function; it finds its object's list through the user data
// pushed with it.
void CaughtReports::record(int eclass, int number, const char* message) {
    static_cast<std::vector<Report>*>(KCPGetErrorHandlerUserData())
        ->push_back({eclass, number, message});
}

std::vector<int> CaughtReports::warnings() const {
    std::vector<int> numbers;
    for (const Report& report : m_reports) {
        if (report.eclass == KCE_Warning) numbers.push_back(report.number);
    }
    return numbers;
}

bool CaughtReports::hasWarning(int number, const std::string& message) const {
    return std::any_of(m_reports.begin(), m_reports.end(), [&](const Report& report) {
        return report.eclass == KCE_Warning && report.number == number && report.message == message;
    });
}

std::vector<std::string> CaughtReports::traceOf(const std::string& category) const {
    // Including the colon and space keeps a category from matching a longer one that starts with
    // the same letters: "KVR" does not pick up "KVRX: open".
    const std::string prefix = category + ": ";
    std::vector<std::string> lines;
    for (const Report& report : m_reports) {
        if (report.eclass == KCE_Debug && report.message.compare(0, prefix.size(), prefix) == 0) {
            lines.push_back(report.message.substr(prefix.size()));
        }
    }
    return lines;
}

MapView::MapView(int width, int height) : m_width(width), m_height(height) {
    m_control.resize(width, height);
}

MapView::~MapView() = default;

void MapView::show(KLayer* layer) {
    KRef<KMap> map(new KMap);
    map->addLayer(layer);
    m_control.setMap(map.get());
}

void MapView::setView(double centerx, double centery, double scale, double rotation) {
    m_control.setMapCenter(KPoint(centerx, centery));
    m_control.setMapScale(scale);
    m_control.m_rotation = rotation;
}

void MapView::fit(const KRect& bounds, double margin) {
    // The margin is added on both sides: bounds 100 wide with margin 0.1 grow by 10 left and
    // right, to 120.
    const double dx = (bounds.m_right - bounds.m_left) * margin;
    const double dy = (bounds.m_top - bounds.m_bottom) * margin;
    m_control.setMapBounds(
        KRect(bounds.m_left - dx, bounds.m_top + dy, bounds.m_right + dx, bounds.m_bottom - dy));
    // Clears a rotation left by an earlier setView, which would otherwise carry over into the
    // fitted view.
    m_control.m_rotation = 0.0;
}

void MapView::draw() {
    m_control.redrawMapNew();
}

std::uint32_t MapView::pixel(int x, int y) const {
    return getSurfacePixel(m_control.m_hdc, x, y);
}

Picture surfacePart(const MapView& view, int x, int y, int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Red sits in the lowest byte, so 0x005f5fa0 is stored as 160, 95, 95.
            const std::uint32_t bgr = view.pixel(x + column, y + row);
            picture.rgb.push_back(static_cast<unsigned char>(bgr));
            picture.rgb.push_back(static_cast<unsigned char>(bgr >> 8));
            picture.rgb.push_back(static_cast<unsigned char>(bgr >> 16));
        }
    }
    return picture;
}

std::vector<unsigned char> readBandBytes(const std::string& path, int band, int column, int row,
                                         int columns, int rows, int outWidth, int outHeight) {
    // GDALOpen needs the drivers registered first; repeating the call does no harm.
    GDALAllRegister();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(outWidth) * outHeight);
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!dataset) return {};
    const CPLErr result =
        GDALRasterIO(GDALGetRasterBand(dataset, band), GF_Read, column, row, columns, rows,
                     bytes.data(), outWidth, outHeight, GDT_Byte, 0, 0);
    GDALClose(dataset);
    return result == CE_None ? bytes : std::vector<unsigned char>();
}

namespace {

// Runs the command (its output goes to the test's error stream); true when
// it succeeds.
bool run(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return false;
    // Reading to the end of the output lets the command finish without blocking on a full pipe
    // before pclose collects its exit status.
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) std::fputs(line, stderr);
    return pclose(pipe) == 0;
}

// Keeps spaces and shell characters in a path literal. The text itself must not contain a single
// quote.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

Picture readRgbFile(const std::string& path, int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int band = 1; band <= 3; ++band) {
        const std::vector<unsigned char> bytes =
            readBandBytes(path, band, 0, 0, width, height, width, height);
        if (bytes.empty()) return Picture();
        // Interleaves the separate bands: pixel 2 of band 3 lands at index 2 * 3 + 3 - 1 = 8.
        for (std::size_t i = 0; i < bytes.size(); ++i) picture.rgb[i * 3 + band - 1] = bytes[i];
    }
    return picture;
}

}  // namespace

Picture gdalTranslatePicture(const std::string& path, int column, int row, int columns, int rows,
                             int outWidth, int outHeight, bool expandPalette) {
    ScratchFolder folder;
    const std::string output = folder.file("reference.tif");
    std::ostringstream command;
    // Switching PAM off keeps GDAL from using .aux.xml side files next to the rasters.
    command << "gdal_translate -q -of GTiff --config GDAL_PAM_ENABLED NO"
            << (expandPalette ? " -expand rgb" : " -b 1 -b 2 -b 3") << " -srcwin " << column << ' '
            << row << ' ' << columns << ' ' << rows << " -outsize " << outWidth << ' ' << outHeight
            << ' ' << quoted(path) << ' ' << quoted(output);
    if (!run(command.str())) return Picture();
    return readRgbFile(output, outWidth, outHeight);
}

Picture gdalWarpPicture(const std::string& path, const KRect& window, int outWidth, int outHeight,
                        bool expandPalette) {
    ScratchFolder folder;
    const std::string colours = folder.file("colours.tif");
    const std::string output = folder.file("reference.tif");
    std::ostringstream command;
    // Seventeen digits carry a double through text unchanged; the default six would turn
    // 123456.789 into 123457 and shift the window.
    command.precision(17);
    // The colours are made first because nearest-pixel warping of a palette raster would yield
    // indexes, not RGB. The && stops the warp when that step fails. Note that -te takes left,
    // bottom, right, top, while KRect takes left, top, right, bottom.
    command << "gdal_translate -q -of GTiff --config GDAL_PAM_ENABLED NO"
            << (expandPalette ? " -expand rgb" : " -b 1 -b 2 -b 3") << ' ' << quoted(path) << ' '
            << quoted(colours) << " && gdalwarp -q -of GTiff --config GDAL_PAM_ENABLED NO"
            << " -r near -te " << window.m_left << ' ' << window.m_bottom << ' ' << window.m_right
            << ' ' << window.m_top << " -ts " << outWidth << ' ' << outHeight << ' '
            << quoted(colours) << ' ' << quoted(output);
    if (!run(command.str())) return Picture();
    return readRgbFile(output, outWidth, outHeight);
}

std::vector<unsigned char> gdalWarpBytes(const std::string& path, const KRect& window, int outWidth,
                                         int outHeight, int band, const std::string& targetSrs) {
    ScratchFolder folder;
    const std::string output = folder.file("reference.tif");
    std::ostringstream command;
    command.precision(17);
    command << "gdalwarp -q -of GTiff --config GDAL_PAM_ENABLED NO -r near";
    // The added alpha band comes after the raster's own bands and tells covered pixels from empty
    // ones; for a one-band raster it is band 2.
    if (!targetSrs.empty()) command << " -dstalpha -t_srs " << quoted(targetSrs);
    command << " -te " << window.m_left << ' ' << window.m_bottom << ' ' << window.m_right << ' '
            << window.m_top << " -ts " << outWidth << ' ' << outHeight << ' ' << quoted(path) << ' '
            << quoted(output);
    if (!run(command.str())) return {};
    return readBandBytes(output, band, 0, 0, outWidth, outHeight, outWidth, outHeight);
}

std::vector<double> meanDifferences(const Picture& a, const Picture& b) {
    std::vector<double> sums(3, 0.0);
    // Pictures that can't be compared get the largest possible difference, so a failed peer
    // picture can't pass as a close match.
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return {255, 255, 255};
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        // Widening to int lets the difference go negative before abs, and i % 3 picks the channel.
        // Red differences of 4 and 0 over two pixels average to 2.
        sums[i % 3] += std::abs(int{a.rgb[i]} - int{b.rgb[i]});
    }
    const double pixels = static_cast<double>(a.width) * a.height;
    for (double& sum : sums) sum /= pixels;
    return sums;
}

GdalGeometry gdalGeometry(const std::string& path) {
    GDALAllRegister();
    GdalGeometry geometry;
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!dataset) return geometry;
    GDALGetGeoTransform(dataset, geometry.transform);
    geometry.width = GDALGetRasterXSize(dataset);
    geometry.height = GDALGetRasterYSize(dataset);
    GDALClose(dataset);
    return geometry;
}

void writeGeoTiff(const std::string& path, int width, int height, int bands, GDALDataType type,
                  const double transform[6], double (*filler)(int band, int column, int row)) {
    GDALAllRegister();
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), width, height, bands, type, nullptr);
    if (!dataset) return;
    GDALSetGeoTransform(dataset, const_cast<double*>(transform));
    // One buffer of doubles serves all band types, since GDAL converts from GDT_Float64 to the
    // type of the file when writing.
    std::vector<double> values(static_cast<std::size_t>(width) * height);
    for (int band = 1; band <= bands; ++band) {
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                values[std::size_t(row) * width + column] = filler(band, column, row);
            }
        }
        if (GDALRasterIO(GDALGetRasterBand(dataset, band), GF_Write, 0, 0, width, height,
                         values.data(), width, height, GDT_Float64, 0, 0) != CE_None) {
            break;
        }
    }
    // Closing flushes the pixels to disk, so the file is only ready for reading after this call.
    GDALClose(dataset);
}

// The geometry is set before the bands are read with its size. The raster needs at least three
// bands, as colourAt indexes all three without a check.
SourceColours::SourceColours(const std::string& path) : m_geometry(gdalGeometry(path)) {
    for (int band = 0; band < 3; ++band) {
        m_bands[band] = readBandBytes(path, band + 1, 0, 0, m_geometry.width, m_geometry.height,
                                      m_geometry.width, m_geometry.height);
    }
}

// Packs in the same order as MapView::pixel, so a colour is compared as one integer.
std::uint32_t SourceColours::colourAt(std::size_t i) const {
    return std::uint32_t{m_bands[0][i]} | std::uint32_t{m_bands[1][i]} << 8 |
           std::uint32_t{m_bands[2][i]} << 16;
}

SourceColours::Share SourceColours::matchesIn(MapView& view, int step, int margin,
                                              int reach) const {
    Share share;
    const double* g = m_geometry.transform;
    for (int row = 0; row < m_geometry.height; row += step) {
        for (int column = 0; column < m_geometry.width; column += step) {
            // The half steps aim at the pixel's centre: origin 100, pixel width 2 and column 3
            // give 107. The rotation terms g[2] and g[4] are left out, so the raster must be
            // north-up.
            const double x = g[0] + (column + 0.5) * g[1];
            const double y = g[3] + (row + 0.5) * g[5];
            const kcp_point at = view.control().mapToScreen(KPoint(x, y));
            // Skipped centres are not counted as samples, so a view that misses the raster returns
            // 0 of 0; callers should check samples too. With width 200 and margin 3, x from 3 to
            // 196 is kept.
            if (at.m_x < margin || at.m_y < margin || at.m_x >= view.width() - margin ||
                at.m_y >= view.height() - margin) {
                continue;
            }
            const std::uint32_t shown = view.pixel(at.m_x, at.m_y);
            bool found = false;
            // The neighbourhood is clipped at the raster's edges: with reach 1 an inner pixel has
            // nine candidates, itself included, and a corner pixel four.
            const int lastRow = std::min(m_geometry.height - 1, row + reach);
            const int lastColumn = std::min(m_geometry.width - 1, column + reach);
            for (int r = std::max(0, row - reach); r <= lastRow; ++r) {
                for (int c = std::max(0, column - reach); c <= lastColumn; ++c) {
                    const std::size_t i = std::size_t(r) * m_geometry.width + c;
                    found |= shown == colourAt(i);
                }
            }
            ++share.samples;
            // Adds at most one per sample, however many neighbours share the colour, so matches
            // never exceeds samples.
            share.matches += found;
        }
    }
    return share;
}
