#pragma once
// KCrsTransform: the conversion of a layer's vertices from its coordinate
// system to the map's, made once per layer and redraw.
//
// Two systems on one geographic base that the engine projects itself
// (geographic, Gauss-Kruger, Transverse Mercator) convert point by point
// with transformPoint, the fast path. Every other pair (another projection,
// or a change of datum) goes through one PROJ transformation, built here
// and used for whole parts at a time. A datum change uses PROJ's best
// transformation among those installed (the engine's PROJ context never
// reaches the network); when PROJ has none, the points are converted
// without a datum shift and the transformation says so.

#include <cmath>
#include <string>

#include "crs/coordinate_reference_system.h"
#include "crs/proj_context.h"
#include "geometry/rect.h"

class KCrsTransform {
public:
    // Both systems must outlive the transformation.
    KCrsTransform(const KCoordinateReferenceSystem* source,
                  const KCoordinateReferenceSystem* target);

    KCrsTransform(const KCrsTransform&) = delete;
    KCrsTransform& operator=(const KCrsTransform&) = delete;

    const KCoordinateReferenceSystem* getSource() const { return m_source; }
    const KCoordinateReferenceSystem* getTarget() const { return m_target; }
    // Whether points can be converted at all (false: PROJ accepts neither a
    // system's text nor a transformation between them).
    bool isUsable() const { return m_route != Route::kNone; }

    // Converts the n points in place. A point that cannot be converted
    // (outside a projection's domain: a latitude beyond a pole, a place a
    // projection cannot show or throws farther than 100 000 km) becomes
    // HUGE_VAL in x and y. Answers
    // how many points were lost that way, and keeps count of them.
    int convert(double* x, double* y, int n);
    // The same for points that only probe the transformation (the edges of
    // an extent): those lost are not counted.
    int convertProbes(double* x, double* y, int n);
    long long getLostPoints() const { return m_lost; }

    // What went wrong in building the transformation (a system PROJ does
    // not accept, a datum change made without a shift); empty when nothing.
    const std::string& getProblem() const { return m_problem; }

private:
    enum class Route { kEngine, kProj, kNone };

    // Through PROJ, unless PROJ failed for the same pair of systems before
    // (a failure is remembered for the life of the process).
    void buildProjRoute(bool sameDatum);
    void buildNewProjRoute(bool sameDatum, const std::string& sourceText,
                           const std::string& targetText);

    const KCoordinateReferenceSystem* m_source;
    const KCoordinateReferenceSystem* m_target;
    Route m_route = Route::kNone;
    // The pole's latitude in a geographic source's unit (0: not geographic).
    double m_maxlatitude = 0;
    // The largest plane coordinate of a projected target, in its unit.
    double m_maxplane = HUGE_VAL;
    KProjObject m_transformation;
    std::string m_problem;
    long long m_lost = 0;
};

// The box of a box converted by the transformation: points sampled along
// its edges (samplesPerEdge each, corners included), since a projection
// bends them. Points that cannot be converted are left out; when none is
// left the box is empty.
KRect KTransformBox(KCrsTransform& transform, const KRect& box, int samplesPerEdge);

// The name of the datum a system rests on (a geographic system's own, a
// projected system's geographic system's).
std::string KDatumName(const KCoordinateReferenceSystem* crs);
