/*
 * Opens fuzz bytes as a raster through the driver and paints it at several views into a small
 * bitmap, adding up the views drawn and the tiles read. The driver is static and outlives each
 * run, while the data set, layer and bitmap belong to one input. The views are worked out from the
 * header of the opened file, so their numbers can be as wild as the input.
 */
#include "kvr_fuzz_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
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

// The views a run draws: centre, scale and rotation.
struct View {
    double x, y, scale, rotation;
};

std::vector<View> viewsOf(const KKvrPyramid& pyramid) {
    const KKvrHeader& h = pyramid.header();
    const double x = (h.minx + h.maxx) / 2, y = (h.miny + h.maxy) / 2;
    // Taking the larger ratio makes both sides fit: an extent of 640 by 960 gives 10 and 20, and
    // at 20 all of it shows. With up to 8 level views added below, the list holds at most 11.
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
    fuzzWriteFile(fuzzScratchFolder() + "/input.kvr", data, size);
    static KKvrDriver driver;
    KRef<KParameters> parameters(new KParameters);
    const KDataString folder(fuzzScratchFolder().c_str());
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
        // The header may hold NaN or infinite extents, and the sum of two huge finite ones can
        // overflow to infinity; such a centre is not drawn.
        if (!std::isfinite(view.x) || !std::isfinite(view.y)) continue;
        env->m_mapcenterx = view.x;
        env->m_mapcentery = view.y;
        env->m_mapscale = view.scale;
        env->m_rotation = view.rotation;
        layer->paintLayer(env.get());
        // The comparison adds 1 for a view that drew a level and 0 for a negative level.
        outcome.viewsDrawn += layer->getPaintStats().level >= 0;
        outcome.tilesRead += layer->getPaintStats().tilesRead;
    }
    // env lives on until the function returns, so its pointer is cleared before the context is
    // deleted.
    env->m_hdc = nullptr;
    deleteContext(dc);
    // Each input opens a new set; close it so the source stays small.
    source->closeDataSet("input");
    return outcome;
}
