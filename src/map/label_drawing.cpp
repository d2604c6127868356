// The label stage of one layer: its records drawn on top of every feature,
// after the labels of the layers with a higher label weight.

#include "map/label_cache.h"
#include "map/label_placement_p.h"
#include "map/paint_env.h"
#include "symbols/surface.h"

void drawLabels(KLabelCache* cache, KPaintEnv* env) {
    if (!cache || !env) return;
    KPlacePendingLines(cache);
    if (!cache->startReading()) return;
    KLabelRecord& record = cache->m_scratch;
    const int records = cache->getRecordCount();
    for (int i = 0; i < records && cache->readRecord(record); ++i) {
        const kcp_paint* paint = cache->getPaint(record.paint);
        if (!paint) continue;
        if (env->m_dodgelabel && !env->checkLabel(record, paint)) {
            ++env->m_stats.labelsRejected;
            continue;
        }
        ++env->m_stats.labelsPlaced;
        for (int p = 0; p < record.count; ++p) {
            const KLabelPiece& piece = record.pieces[p];
            drawText(env->m_hdc, piece.text.c_str(), piece.x, piece.y, piece.angle, paint);
        }
    }
}
