#pragma once
// Test layers, memory data sets and a trace catcher for the map tests.
//
// The test layers stand in for the driver layers: they record every call the
// redraw makes and mark one map point on the surface, so tests see what the
// paint environment hands to a layer.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/memory/memory_data_source.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/data_set_link.h"
#include "map/feature_layer.h"
#include "map/paint_env.h"
#include "map/raster_layer.h"

// The calls the redraw made, in order: "paint A", "cache R", ...
using CallLog = std::vector<std::string>;

// A memory data source with one empty data set per name.
class TestSource {
public:
    explicit TestSource(std::initializer_list<const char*> setNames);
    KDataSet* set(const char* name) const { return m_source->openDataSet(name); }
    KMemoryDataSource* source() const { return m_source.get(); }

private:
    KRef<KMemoryDataSource> m_source;
};

// What a test layer saw of the environment in its last paintLayer.
struct SeenView {
    double centerx = 0.0;
    double centery = 0.0;
    double scale = 0.0;
    double rotation = 0.0;
    int width = 0;
    int height = 0;
    bool hasSurface = false;
    bool hasClippers = false;
};

class TestFeatureLayer : public KFeatureLayer {
public:
    TestFeatureLayer(KDataSet* dataSet, CallLog* log);
    ~TestFeatureLayer() override { --s_alive; }

    KDataSet* getDataSet() const override { return m_dataset.get(); }
    // Like a driver layer: nothing without a data set or outside the scale
    // range; otherwise it logs the call and marks m_mark in m_markcolor.
    void paintLayer(KPaintEnv* env) override;

    std::string m_tag;
    double m_markx = 0.0;
    double m_marky = 0.0;
    std::uint32_t m_markcolor = 0xff0000ff;
    SeenView m_seen;
    // Called inside paintLayer when set (re-entrance and removal tests).
    std::function<void()> m_duringPaint;

    static inline int s_alive = 0;

private:
    KDataSetLink m_dataset;
    CallLog* m_log;
};

class TestRasterLayer : public KRasterLayer {
public:
    TestRasterLayer(std::string tag, CallLog* log);
    ~TestRasterLayer() override { --s_alive; }

    KDataSet* getDataSet() const override { return nullptr; }
    KRect getEnvelope() const override { return KRect(); }
    int getWidth() const override { return 1; }
    int getHeight() const override { return 1; }
    void paintLayer(KPaintEnv* env) override;
    void paintCache(KPaintEnv* env) override;

    std::string m_tag;

    static inline int s_alive = 0;

private:
    CallLog* m_log;
};

