#pragma once
// Small builders for the geometry tests: polylines and polygons from vertex
// lists, owned by a unique_ptr as their creator.

#include <initializer_list>
#include <memory>
#include <vector>

#include "geometry/geometry_math.h"
#include "geometry/polygon.h"

using Vertices = std::vector<KVertex>;

template <class T>
std::unique_ptr<T> makeParts(std::initializer_list<Vertices> parts) {
    auto geometry = std::make_unique<T>();
    for (const Vertices& part : parts) {
        std::vector<double> x, y;
        for (KVertex v : part) {
            x.push_back(v.x);
            y.push_back(v.y);
        }
        geometry->addPart(static_cast<int>(part.size()), x.data(), y.data());
    }
    return geometry;
}

inline std::unique_ptr<KPolygon> makePolygon(std::initializer_list<Vertices> rings) {
    return makeParts<KPolygon>(rings);
}

inline std::unique_ptr<KPolyline> makePolyline(std::initializer_list<Vertices> parts) {
    return makeParts<KPolyline>(parts);
}

// The axis-parallel square ring with corners (x0, y0) and (x1, y1),
// counter-clockwise, not closed.
inline Vertices square(double x0, double y0, double x1, double y1) {
    return Vertices{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
