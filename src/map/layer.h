#pragma once
// KLayer: the base of every layer: a named, switchable view of one data set
// with a scale range. The map holds its layers and draws them in order.
//
// The scale range compares against the view's m_mapscale (map units per
// pixel); a bound of 0 or less means no bound.

#include <optional>
#include <string>

#include "geometry/rect.h"
#include "kcp/kobject.h"

class KDataSet;
class KPaintEnv;

// Layer kinds answered by getType.
enum KLayerType { KLT_Feature = 1, KLT_Raster = 2 };

class KLayer : public KObject {
public:
    ~KLayer() override;

    // The data set the layer shows; none when it has been closed since.
    virtual KDataSet* getDataSet() const = 0;
    // Extent of the layer's data in its own coordinate system.
    virtual KRect getEnvelope() const = 0;
    // 1 for feature layers, 2 for raster layers, 0 for neither.
    virtual int getType() const;
    // Draws the layer into the environment's surface.
    virtual void paintLayer(KPaintEnv* env) = 0;

    // Stores a copy of the name; none given leaves the layer without one.
    void setName(const char* name);
    // None when the layer has no name.
    const char* getName() const;

    // The visibility and scale-range rule: whether the layer is drawn at the
    // scale s.
    bool isDrawnAtScale(double s) const;

    int m_visible = 1;
    double m_scalemin = 0.0;
    double m_scalemax = 0.0;

protected:
    explicit KLayer(const char* className);

private:
    std::optional<std::string> m_name;
};

// Whether the scale s lies in the range: below a positive minimum or above a
// positive maximum (by at least 1e-13) is outside.
bool KScaleInRange(double s, double scalemin, double scalemax);
