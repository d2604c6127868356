// The desktop's pans and zooms over a large shapefile: one process opens
// the file once, draws it at its full extent, then draws ten views over
// Europe one after the other, as the map control redraws after each pan.
// Prints each draw's time and its ratio to the first full-extent draw, and
// the records each draw walked and decoded.
//
// Usage: redraw_views [--size WxH] FILE.shp

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/data_set.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"

namespace {

void addString(KParameters& parameters, const char* name, const std::string& text) {
    KDataString value(text.c_str());
    parameters.addParameter(&value, name);
}

// The layer Add Data makes for the shapefile.
KLayer* openLayer(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.rfind('.'));
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "DIR", folder);
    addString(*parameters, "DRIVER", "SHAPE");
    KDataSource* source = openDataSource(parameters.get());
    KDataSet* dataSet = source ? source->openDataSet(name.c_str()) : nullptr;
    return dataSet ? dataSet->createLayer() : nullptr;
}

double timedRedraw(KMapControl_qt& control, const KRect& bounds) {
    control.setMapBounds(bounds);
    const auto start = std::chrono::steady_clock::now();
    control.redrawMapNew();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printDraw(const char* what, double seconds, double first, const KDrawStats& stats) {
    std::printf("%-22s %9.3f %7.3f %10lld %10lld\n", what, seconds, seconds / first,
                stats.featuresRead, stats.recordsDecoded);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1024;
    int height = 768;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        } else {
            path = argv[i];
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: redraw_views [--size WxH] FILE.shp\n");
        return 2;
    }
    KMapControl_qt control;
    control.resize(width, height);
    KRef<KMap> map(new KMap);
    KRef<KLayer> layer(openLayer(path));
    if (!layer) {
        std::fprintf(stderr, "redraw_views: cannot open %s\n", path.c_str());
        return 1;
    }
    map->addLayer(layer.get());
    control.setMap(map.get());
    const KDrawStats& stats = control.getPaintEnv()->m_stats;

    std::printf("%-22s %9s %7s %10s %10s\n", "draw", "seconds", "ratio", "walked", "decoded");
    const double first = timedRedraw(control, layer->getEnvelope());
    printDraw("full extent (first)", first, first, stats);
    // Pans across western Europe, a degree at a time, at the zoom of the
    // benchmark's Europe view (5,45 to 10.33,49).
    for (int i = 0; i < 10; ++i) {
        const double west = 5.0 + 0.5 * i;
        const double south = 45.0 + 0.2 * i;
        const double seconds = timedRedraw(control, KRect(west, south + 4.0, west + 5.33, south));
        char what[32];
        std::snprintf(what, sizeof what, "europe pan %d", i + 1);
        printDraw(what, seconds, first, stats);
    }
    return 0;
}
