// The record drawing of KShapeDriver: shape records go to the screen as
// they were read, without being turned into geometries first.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "data/shape/shape_data_set.h"
#include "data/shape/shape_driver.h"
#include "data/shapefile/dbf_file.h"
#include "data/shapefile/shape_object.h"
#include "kcp/kcp_error.h"
#include "map/feature_drawing.h"
#include "map/feature_layer.h"
#include "map/paint_env.h"

namespace {

constexpr const char* kObjectTag = "KShapeDriver::paintShpObject";

// Every part of the record, each from its start to the next part's start
// (the last to the vertex count). Parts whose starts do not fit the
// record's arrays are left out.
void addRecordParts(KFeatureDrawing& drawing, const SHPObject& object) {
    const int vertices =
        std::min<int>(object.vertex_count, std::min(object.arrx.size(), object.arry.size()));
    const int parts = std::min<int>(object.part_count, object.part_panstart.size());
    for (int part = 0; part < parts; ++part) {
        const int start = object.part_panstart[part];
        const int end = part + 1 < parts ? object.part_panstart[part + 1] : vertices;
        if (start < 0 || end > vertices || end <= start) continue;
        drawing.addPart(object.arrx.data() + start, object.arry.data() + start, end - start);
    }
}

void addRecordVertices(KFeatureDrawing& drawing, const SHPObject& object, int limit) {
    const int vertices =
        std::min<int>(object.vertex_count, std::min(object.arrx.size(), object.arry.size()));
    drawing.addPart(object.arrx.data(), object.arry.data(), std::min(vertices, limit));
}

std::string formatLabel(const char* format, double number) {
    char text[512];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// An integer field's number as an int: truncated, and held within the
// range of int (a field may hold more digits than an int can).
int truncateToInt(double number) {
    if (std::isnan(number)) return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(number, low, high));
}

// The label text of a table field of the record; none for a negative
// field, a field of another kind, an unreadable record, an empty text or
// a number that is absent.
std::optional<std::string> tableLabel(DBFInfo* table, int record, int field,
                                      const KFeatureLayer* layer) {
    if (!table || field < 0) return std::nullopt;
    const int kind = DBFGetFieldInfo(table, field, nullptr);
    if (kind != DBF_INTEGER && kind != DBF_DOUBLE && kind != DBF_STRING) return std::nullopt;
    const std::optional<DBFValue> value =
        DBFReadAttribute(table, record, field, kind == DBF_STRING ? 'C' : 'N');
    if (!value || (kind != DBF_STRING && DBFIsNumberAbsent(table, record, field)))
        return std::nullopt;
    if (kind == DBF_INTEGER) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", truncateToInt(std::get<double>(*value)));
        return std::string(text);
    }
    if (kind == DBF_DOUBLE) return formatLabel("%f", std::get<double>(*value));
    std::string_view text = std::get<std::string_view>(*value);
    const std::size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return std::nullopt;
    text = text.substr(0, end + 1);
    // The table's texts are in its own encoding (.cpg); labels are drawn in
    // the engine's.
    const auto* dataSet = layer ? dynamic_cast<const KShapeDataSet*>(layer->getDataSet()) : nullptr;
    return dataSet ? dataSet->getTextCodec().decode(text) : std::string(text);
}

}  // namespace

void KShapeDriver::paintShpObject(KPaintEnv* env, const SHPObject* object, const kcp_paint* paint,
                                  const char* text, KFeatureLayer* layer,
                                  const KCoordinateReferenceSystem* mapCrs) {
    if (!KFeatureDrawing::canDraw(env) || !object) return;
    KCPDebug(kObjectTag, "obj=%d", object->shape_id);
    KFeatureDrawing drawing(*env, layer, mapCrs, paint, text);
    switch (object->shape_type) {
        case SHPT_POINT:
        case SHPT_POINTZ:
        case SHPT_POINTM:
            addRecordVertices(drawing, *object, 1);
            drawing.drawPoints();
            break;
        case SHPT_ARC:
        case SHPT_ARCZ:
        case SHPT_ARCM:
            addRecordParts(drawing, *object);
            drawing.drawLines();
            break;
        case SHPT_POLYGON:
        case SHPT_POLYGONZ:
        case SHPT_POLYGONM:
            addRecordParts(drawing, *object);
            drawing.drawPolygon(kObjectTag);
            break;
        case SHPT_MULTIPOINT:
        case SHPT_MULTIPOINTZ:
        case SHPT_MULTIPOINTM:
            addRecordVertices(drawing, *object, std::numeric_limits<int>::max());
            drawing.drawPoints();
            break;
        default:
            // Null records and multipatches.
            break;
    }
}

void KShapeDriver::paintShpFeature(KPaintEnv* env, const SHPObject* object, DBFInfo* table,
                                   int record, int labelField, KFeatureLayer* layer,
                                   const kcp_paint* paint,
                                   const KCoordinateReferenceSystem* mapCrs) {
    const std::optional<std::string> text = tableLabel(table, record, labelField, layer);
    paintShpObject(env, object, paint, text ? text->c_str() : nullptr, layer, mapCrs);
}
