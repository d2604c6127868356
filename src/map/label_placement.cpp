/*
 * Measures and writes point labels, and passes line pieces on to be placed at once or joined
 * first. Both paths first turn the paint into a cache reference, which measuring, pending lines
 * and label records then carry in place of the paint.
 */
#include "map/label_placement.h"

#include "map/label_placement_p.h"
#include "map/label_render.h"
#include "symbols/surface.h"

bool KMeasureLabel(KLabelCache* cache, const char* text, const kcp_paint* paint,
                   KMeasuredLabel& label) {
    if (!cache || !text || !*text) return false;
    label.paint = cache->referencePaint(paint);
    if (label.paint < 0) return false;
    KMeasureLabelText(cache, text, label);
    return true;
}

void KMeasureLabelText(KLabelCache* cache, const char* text, KMeasuredLabel& label) {
    const KPixelSize size = measureText(cache->getPaint(label.paint), text);
    label.width = size.width;
    label.height = size.height;
}

void KWriteLabel(KLabelCache* cache, int paint, int x, int y, int angle, const std::string& text) {
    // The one scratch record is reused for each label, so its contents last only until the next
    // call.
    KLabelRecord& record = cache->m_scratch;
    record.clear();
    record.paint = paint;
    record.add(x, y, angle, text);
    cache->writeRecord(record);
}

void placePointLabel(KLabelCache* cache, const kcp_point& point, const char* text,
                     const kcp_paint* paint) {
    KMeasuredLabel label;
    if (!KMeasureLabel(cache, text, paint, label)) return;
    // A 41 by 12 label at (100, 50) gets its corner at (80, 38): halving drops the fraction, and
    // the bottom edge meets the point.
    KWriteLabel(cache, label.paint, point.m_x - label.width / 2, point.m_y - label.height, 0, text);
}

void placeLineLabel(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                    const KLineLabelRender* render, const kcp_paint* paint) {
    if (!cache || !points || n < 2 || !render || !text || !*text) return;
    const int reference = cache->referencePaint(paint);
    if (reference < 0) return;
    if (render->m_linksame) {
        KLinkLine(cache, points, n, text, render->m_style, reference);
    } else {
        KPlaceLineByStyle(cache, points, n, text, render->m_style, reference);
    }
}
