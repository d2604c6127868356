#include "kvr_fuzz_harness.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/paint_env.h"
#include "raster/kvr/kvr_data_set.h"
#include "raster/kvr/kvr_data_source.h"
#include "raster/kvr/kvr_driver.h"
#include "raster/kvr/kvr_layer.h"
#include "symbols/surface.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

void removeScratchFolder();

std::string makeScratchFolder() {
    const char* parent = std::getenv("TMPDIR");
    std::string pattern = std::string(parent ? parent : "/tmp") + "/corvane_kvrfuzz_XXXXXX";
    if (FILE* probe = std::fopen("/dev/shm/.corvane_kvrfuzz_probe", "wb")) {
        std::fclose(probe);
        std::remove("/dev/shm/.corvane_kvrfuzz_probe");
        pattern = "/dev/shm/corvane_kvrfuzz_XXXXXX";
    }
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// One folder per process for the file the inputs become, removed at exit
// by a handler registered after the name exists, so that it runs before
// the name is destroyed.
const std::string& scratchFolder() {
    static const std::string folder = makeScratchFolder();
    static const bool removedAtExit = std::atexit(removeScratchFolder) == 0;
    (void)removedAtExit;
    return folder;
}

void removeScratchFolder() {
    std::remove((scratchFolder() + "/input.kvr").c_str());
    std::remove(scratchFolder().c_str());
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    if (size > 0) std::fwrite(data, size, 1, file);
    std::fclose(file);
}

// The views a run draws: centre, scale and rotation.
struct View {
    double x, y, scale, rotation;
};

std::vector<View> viewsOf(const KKvrPyramid& pyramid) {
    const KKvrHeader& h = pyramid.header();
    const double x = (h.minx + h.maxx) / 2, y = (h.miny + h.maxy) / 2;
    std::vector<View> views = {
        {x, y, std::max((h.maxx - h.minx) / kWidth, (h.maxy - h.miny) / kHeight), 0.0},
        {x, y, h.resolution / 4, 0.0},
        {x, y, h.resolution * 2, 30.0}};
    // A file may claim more levels than are worth a view each.
    for (int level = 0; level < std::min(h.levelCount, 8); ++level) {
        views.push_back({x, y, pyramid.resolution(level), 0.0});
    }
    return views;
}

}  // namespace

KvrFuzzOutcome fuzzKvr(const std::uint8_t* data, std::size_t size) {
    KvrFuzzOutcome outcome;
    writeFile(scratchFolder() + "/input.kvr", data, size);
    static KKvrDriver driver;
    KRef<KParameters> parameters(new KParameters);
    const KDataString folder(scratchFolder().c_str());
    parameters->addParameter(&folder, "DIR");
    KDataSource* source = driver.open(parameters.get());
    auto* dataSet = source ? static_cast<KKvrDataSet*>(source->openDataSet("input")) : nullptr;
    if (!dataSet) return outcome;
    outcome.opened = true;

    KRef<KKvrLayer> layer(static_cast<KKvrLayer*>(dataSet->createLayer()));
    KBitmapPtr bitmap(createBitmap(kWidth, kHeight));
    KSurfaceContext* dc = createContext(bitmap.get());
    KRef<KPaintEnv> env(new KPaintEnv);
    env->m_hdc = dc;
    env->m_width = kWidth;
    env->m_height = kHeight;
    for (const View& view : viewsOf(dataSet->getPyramid())) {
        if (!std::isfinite(view.x) || !std::isfinite(view.y)) continue;
        env->m_mapcenterx = view.x;
        env->m_mapcentery = view.y;
        env->m_mapscale = view.scale;
        env->m_rotation = view.rotation;
        layer->paintLayer(env.get());
        outcome.viewsDrawn += layer->getPaintStats().level >= 0;
        outcome.tilesRead += layer->getPaintStats().tilesRead;
    }
    env->m_hdc = nullptr;
    deleteContext(dc);
    // Each input opens a new set; close it so the source stays small.
    source->closeDataSet("input");
    return outcome;
}
