// Rendering cost of raster layers against the size of the view and of the
// raster: each file is drawn whole (zoomed out) into square views of
// several sizes through the map control, as the desktop program draws it.
// Prints the first draw of each file (GDAL's block cache still empty for
// it), then the best time of later draws at each view size, its ratio to
// the first file's time at the same view size, and how the time grows with
// the view.
//
// Usage: raster_render [--runs N] FILE...   (.kvr files through the KVR
// driver, anything else through the GDAL driver)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/raster_layer.h"
#include "raster/kvr/kvr_layer.h"

namespace {

constexpr int kViewSizes[] = {256, 512, 1024};

void addString(KParameters& parameters, const char* name, const std::string& text) {
    KDataString value(text.c_str());
    parameters.addParameter(&value, name);
}

// The layer Add Data makes for the file.
KLayer* openLayer(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const std::string extension = file.substr(dot + 1);
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "DIR", folder);
    if (extension == "kvr") {
        addString(*parameters, "DRIVER", "KVR");
    } else {
        addString(*parameters, "DRIVER", "GDAL");
        addString(*parameters, "EXT", extension);
    }
    KDataSource* source = openDataSource(parameters.get());
    KDataSet* dataSet = source ? source->openDataSet(file.substr(0, dot).c_str()) : nullptr;
    return dataSet ? dataSet->createLayer() : nullptr;
}

struct Measure {
    double seconds = 0.0;
    int tilesRead = -1;
};

double timeDraw(KMapControl_qt& control) {
    const auto start = std::chrono::steady_clock::now();
    control.redrawMapNew();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// The first draw of a file just opened, into the largest view.
double firstDraw(KMapControl_qt& control, KLayer* layer) {
    control.resize(kViewSizes[2], kViewSizes[2]);
    control.setMapBounds(layer->getEnvelope());
    return timeDraw(control);
}

Measure measure(KMapControl_qt& control, KLayer* layer, int size, int runs) {
    control.resize(size, size);
    control.setMapBounds(layer->getEnvelope());
    control.redrawMapNew();  // warms GDAL's block cache and the page cache
    Measure best;
    best.seconds = 1e30;
    for (int run = 0; run < runs; ++run) best.seconds = std::min(best.seconds, timeDraw(control));
    if (const auto* kvr = dynamic_cast<const KKvrLayer*>(layer))
        best.tilesRead = kvr->getPaintStats().tilesRead;
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: raster_render [--runs N] FILE...\n");
        return 2;
    }
    KMapControl_qt control;
    std::vector<std::vector<Measure>> results;
    std::printf("%-28s %10s %6s %10s %9s %9s %7s\n", "file", "pixels", "view", "time (ms)",
                "vs first", "vs 256", "tiles");
    for (const std::string& file : files) {
        KRef<KLayer> layer(openLayer(file));
        if (!layer) {
            std::fprintf(stderr, "raster_render: cannot open %s\n", file.c_str());
            return 1;
        }
        KRef<KMap> map(new KMap);
        map->addLayer(layer.get());
        control.setMap(map.get());
        auto* raster = dynamic_cast<KRasterLayer*>(layer.get());
        const long long pixels = raster ? 1LL * raster->getWidth() * raster->getHeight() : 0;
        const double first = firstDraw(control, layer.get());
        std::vector<Measure> row;
        for (int size : kViewSizes) row.push_back(measure(control, layer.get(), size, runs));
        const std::string name = file.substr(file.rfind('/') + 1);
        std::printf("%-28s %10lld %6d %10.2f %9s %9s %7s  (first draw)\n", name.c_str(), pixels,
                    kViewSizes[2], first * 1000, "", "", "");
        for (std::size_t i = 0; i < row.size(); ++i) {
            const double reference = results.empty() ? row[i].seconds : results[0][i].seconds;
            std::printf("%-28s %10lld %6d %10.2f %9.2f %9.2f %7s\n", name.c_str(), pixels,
                        kViewSizes[i], row[i].seconds * 1000, row[i].seconds / reference,
                        row[i].seconds / row[0].seconds,
                        row[i].tilesRead < 0 ? "-" : std::to_string(row[i].tilesRead).c_str());
        }
        results.push_back(row);
        control.setMap(nullptr);
    }
    std::printf(
        "\n'first draw': the file's first draw after opening, before GDAL caches its blocks."
        "\n'vs first': time over the first file's at the same view size (1 = the raster's"
        " size costs nothing).\n'vs 256': time over the same file's at 256 x 256 (the"
        " view's pixels grow 4 and 16 times).\n");
    return 0;
}
