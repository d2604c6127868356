// corvane-cli kvr build IN OUT.kvr [--tile 256] [--levels N]: builds a KVR
// pyramid from a GeoTIFF, ERDAS Imagine or PNG raster (the formats the
// engine's GDAL driver opens). The raster is opened through the
// engine's GDAL driver and drawn as the GDAL layer draws it (palette, RGBA,
// three bands, or one band stretched to grey over the whole raster); the
// pyramid halves the resolution level by level down to a single tile unless
// a number of levels is given.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli_command.h"
#include "crs/coordinate_reference_system.h"
#include "data/data_source.h"
#include "data/driver.h"
#include "data/driver_registry.h"
#include "data/raster_data_set.h"
#include "kcp/kcp_binary_file.h"
#include "engine_messages.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/driver_registration.h"
#include "output_target.h"
#include "raster/kvr/kvr_pyramid.h"
#include "raster/kvr/kvr_raster_source.h"
#include "raster/kvr/kvr_writer.h"

namespace {

struct KvrBuildOptions {
    std::string input;
    std::string output;
    int tile = 256;
    // 0: down to one tile.
    int levels = 0;
    // The largest file written, in mebibytes.
    double maxMegabytes = kKvrDefaultMaxBytes / (1024 * 1024);
};

void addString(KParameters& parameters, const char* name, const std::string& text) {
    KDataString value(text.c_str());
    parameters.addParameter(&value, name);
}

// The raster through the "GDAL" driver, whatever its extension: the folder
// as "DIR", the extension as "EXT", the file name without it as the set.
KRasterDataSet* openRaster(const std::string& path) {
    registerDefaultDrivers();
    KDriver* driver = findDriver("GDAL");
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (!driver || dot == std::string::npos || dot == 0) return nullptr;
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "DRIVER", "GDAL");
    addString(*parameters, "DIR", folder);
    addString(*parameters, "EXT", file.substr(dot + 1));
    KDataSource* source = driver->open(parameters.get());
    KDataSet* dataSet = source ? source->openDataSet(file.substr(0, dot).c_str()) : nullptr;
    return dynamic_cast<KRasterDataSet*>(dataSet);
}

// What was written, read back from the file's own header and level table.
void printPyramid(const std::string& path) {
    std::FILE* file = KCPOpenBinaryFile(path);
    const std::optional<KKvrPyramid> pyramid = file ? KKvrPyramid::read(file) : std::nullopt;
    if (file) std::fclose(file);
    if (!pyramid) return;
    const KKvrHeader& header = pyramid->header();
    long long tiles = 0;
    std::cout << path << ": " << header.levelCount << " level(s) of " << header.tileWidth << " x "
              << header.tileHeight << " pixel tiles:";
    for (const KKvrLevel& level : pyramid->levels()) {
        std::cout << ' ' << level.across << 'x' << level.down;
        tiles += static_cast<long long>(level.across) * level.down;
    }
    std::cout << " (" << tiles << " tiles)\n";
}

// The projection file beside the KVR file: BASE.prj for BASE.kvr.
std::string projectionPathOf(const std::string& kvrPath) {
    const std::size_t dot = kvrPath.rfind('.');
    const std::size_t slash = kvrPath.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? kvrPath.substr(0, dot) : kvrPath) + ".prj";
}

// The raster's coordinate system written beside the KVR file (under a
// temporary name, then renamed), so that the KVR layer knows where its
// pixels lie; without one, a projection file left from an earlier build is
// removed.
bool writeProjectionOf(const KRasterDataSet& raster, const std::string& path) {
    const KCoordinateReferenceSystem* crs = raster.getCRS();
    if (!crs) {
        std::remove(path.c_str());
        return true;
    }
    const std::string text = crs->getProjText();
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

int runKvrBuild(const KvrBuildOptions& options) {
    std::string refusal = refusedOutput(options.output, dataFilesOf(options.input));
    if (refusal.empty()) {
        refusal = refusedOutput(projectionPathOf(options.output), dataFilesOf(options.input));
    }
    if (!refusal.empty()) {
        std::cerr << "corvane-cli kvr build: " << refusal << "\n";
        return kCommandFailed;
    }
    KRasterDataSet* raster = openRaster(options.input);
    if (!raster) {
        const std::string reason = takeEngineFailures();
        std::cerr << "corvane-cli kvr build: cannot open " << options.input << ": "
                  << (reason.empty() ? "GDAL does not read it as a raster" : reason) << "\n";
        return kCommandFailed;
    }
    const std::optional<KKvrImageSource> source = KKvrImageSourceOf(*raster);
    if (!source) {
        std::cerr << "corvane-cli kvr build: " << options.input << ": its bands make no picture\n";
        return kCommandFailed;
    }
    if (!KWriteKvrFile(*source, options.output.c_str(),
                       KKvrWriteOptions{options.tile, options.levels,
                                        options.maxMegabytes * 1024.0L * 1024.0L})) {
        std::cerr << "corvane-cli kvr build: cannot write " << options.output << reasonSuffix()
                  << "\n";
        return kCommandFailed;
    }
    if (!writeProjectionOf(*raster, projectionPathOf(options.output))) {
        std::cerr << "corvane-cli kvr build: cannot write " << projectionPathOf(options.output)
                  << "\n";
        return kCommandFailed;
    }
    printPyramid(options.output);
    return 0;
}

}  // namespace

void addKvrCommand(CLI::App& program, int& status) {
    auto options = std::make_shared<KvrBuildOptions>();
    CLI::App* kvr = program.add_subcommand("kvr", "KVR tiled raster pyramids");
    kvr->require_subcommand(1);
    CLI::App* build = kvr->add_subcommand(
        "build", "build a KVR pyramid from a GeoTIFF, ERDAS Imagine or PNG raster");
    build->add_option("IN", options->input, "the raster (tif, img or png)")->required();
    build->add_option("OUT", options->output, "the KVR file to write")->required();
    build->add_option("--tile", options->tile, "tile width and height in pixels (default 256)")
        ->check(CLI::Range(1, 4096));
    build
        ->add_option("--levels", options->levels,
                     "number of levels (default: halving down to a single tile)")
        ->check(CLI::Range(1, 30));
    build
        ->add_option("--max-size", options->maxMegabytes,
                     "largest file to write, in MiB (default 4096); a larger pyramid is refused")
        ->check(CLI::PositiveNumber);
    build->callback([options, &status] { status = runKvrBuild(*options); });
}
