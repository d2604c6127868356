#pragma once
// What the identify tool finds under a view pixel: the features of the
// visible feature layers within a few pixels of it, top layer first, each
// with its attribute values and its shape in map coordinates.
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
    QStringList fieldNames;
    QStringList values;
    std::optional<CMapShape> shape;
};

// Pixels around the cursor within which a feature counts as hit.
inline constexpr int kIdentifyTolerance = 3;

std::vector<CIdentifiedFeature> IdentifyAt(const KMapControl& control, int x, int y,
                                           int tolerance = kIdentifyTolerance);
