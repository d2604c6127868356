#pragma once
// KShapeDriver: folders of shapefiles, registered as "SHAPE".

#include "data/driver.h"

struct DBFInfo;
struct SHPObject;

class KShapeDriver : public KDriver {
public:
    const char* getName() const override;

    // ---- Drawing of raw shape records (defined in shape_drawing.cpp) ----

    // One record read from a .shp: points, lines, or a polygon whose rings
    // are filled together and outlined one by one (see KDriver's drawing).
    // Null and multipatch records draw nothing.
    static void paintShpObject(KPaintEnv* env, const SHPObject* object, const kcp_paint* paint,
                               const char* text, KFeatureLayer* layer,
                               const KCoordinateReferenceSystem* mapCrs);
    // The record with the label text of its table record's field (a
    // negative field: no label): integers with "%d", doubles with "%f",
    // texts without their trailing blanks (an empty one: no label).
    static void paintShpFeature(KPaintEnv* env, const SHPObject* object, DBFInfo* table, int record,
                                int labelField, KFeatureLayer* layer, const kcp_paint* paint,
                                const KCoordinateReferenceSystem* mapCrs);

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};
