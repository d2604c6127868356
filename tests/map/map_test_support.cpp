/*
 * Builds in-memory data sets and layers that record how they are painted. TestSource creates one
 * set per name, and a test layer is then given such a set and a log owned by the test. Painting
 * appends to that log, so the order of its entries is the order of the calls. The layers count
 * themselves in s_alive as they are made and destroyed, which lets tests check who releases them.
 */
#include "map_test_support.h"

#include "data/data_set.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

TestSource::TestSource(std::initializer_list<const char*> setNames)
    : m_source(new KMemoryDataSource(new KParameters)) {
    for (const char* name : setNames) {
        KRef<KParameters> parameters(new KParameters);
        KDataString value(name);
        parameters->addParameter(&value, "NAME");
        m_source->createDataSet(parameters.get());
    }
}

TestFeatureLayer::TestFeatureLayer(KDataSet* dataSet, CallLog* log)
    : KFeatureLayer("TestFeatureLayer"), m_dataset(dataSet), m_log(log) {
    ++s_alive;
    if (dataSet) setName(dataSet->getName());
}

void TestFeatureLayer::paintLayer(KPaintEnv* env) {
    // Returns before logging, so a layer that is skipped leaves no entry and keeps its old m_seen.
    if (!getDataSet() || !isDrawnAtScale(env->m_mapscale)) return;
    if (m_log) m_log->push_back("paint " + m_tag);
    m_seen = {env->m_mapcenterx,     env->m_mapcentery,
              env->m_mapscale,       env->m_rotation,
              env->m_width,          env->m_height,
              env->m_hdc != nullptr, env->getPolygonClip() && env->getPolylineClip()};
    const kcp_point pixel = env->mapToScreen(m_markx, m_marky);
    const kcp_solidbrush brush(m_markcolor);
    const kcp_paint paint(nullptr, &brush, nullptr, nullptr);
    // One pixel wide and high, so a test can find the mark at exactly one place.
    fillRect(&paint, env->m_hdc, kcp_rect(pixel.m_x, pixel.m_y, pixel.m_x + 1, pixel.m_y + 1));
    // Runs last, when the log entry and the mark are already made, because the callback may start
    // a redraw or remove this layer.
    if (m_duringPaint) m_duringPaint();
}

TestRasterLayer::TestRasterLayer(std::string tag, CallLog* log)
    : KRasterLayer("TestRasterLayer"), m_tag(std::move(tag)), m_log(log) {
    ++s_alive;
}

void TestRasterLayer::paintLayer(KPaintEnv*) {
    m_log->push_back("paint " + m_tag);
}

void TestRasterLayer::paintCache(KPaintEnv*) {
    m_log->push_back("cache " + m_tag);
}

