#pragma once
// What the identify tool finds under a view pixel: the features of the
// visible feature layers within a few pixels of it, each with its
// attribute values and its shape in map coordinates, and the pixel of each
// visible raster layer under it, with one value per band; top layer first.
//
// The search is the data set's own spatial query with a distance filter
// (0 inside a polygon), so an attribute index or a driver's spatial
// shortcuts answer it as they answer every query.

#include <QString>
#include <QStringList>
#include <vector>

#include "identify/map_shapes.h"

class KMapControl;

struct CIdentifiedFeature {
    QString layerName;
    // A raster pixel's "Pixel COLUMN, ROW"; empty for a feature.
    QString title;
    // A feature's fields, or a pixel's bands ("Band 1", ...).
    QStringList fieldNames;
    QStringList values;
    std::optional<CMapShape> shape;

    bool isPixel() const { return !title.isEmpty(); }
};

// Pixels around the cursor within which a feature counts as hit.
inline constexpr int kIdentifyTolerance = 3;

std::vector<CIdentifiedFeature> IdentifyAt(const KMapControl& control, int x, int y,
                                           int tolerance = kIdentifyTolerance);
