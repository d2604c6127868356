// corvane-cli info PATH [--json] [--features] [--limit N] [--where CLAUSE]:
// what a data file holds, as the engine reads it: driver, kind, geometry
// type, feature count, extent, coordinate system and fields, optionally
// every feature. A where clause counts (and lists) the features that pass
// it, through the data set's attribute index where it has one.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli_command.h"
#include "crs/coordinate_reference_system.h"
#include "crs/crs_authority.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "data/index/where_parser.h"
#include "data/raster_data_set.h"
#include "document/open_data_file.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "geometry/rect.h"
#include "kcp/kcp_text.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"

// Keys keep the order they are written in, so the object reads top-down.
using json = nlohmann::ordered_json;

namespace {

// Gathers what is known about one data file into a single JSON object, then either dumps that
// object or renders it as text, so both outputs rest on the same facts. addInfoCommand binds the
// arguments to an InfoOptions, and its callback hands a copy to runInfo, which reads the clause,
// opens the file, checks the clause's fields, fills a DataFileFacts and calls infoJson. The text
// printers look at the JSON rather than at the data set, so a key renamed or left out in infoJson
// must be changed in printInfo and printFeatures too.
struct InfoOptions {
    std::string path;
    bool json = false;
    bool features = false;
    // Negative: every feature.
    int limit = -1;
    // Kept as typed, because the output echoes it; the parser gets a converted copy. Empty means
    // no clause, so --where "" acts as if the option were absent.
    std::string where;
    // The where clause read, when there is one.
    const KAttributeFilter* filter = nullptr;
};

// ---- What the engine says about the data set ----

// The layer Add Data would make, for the facts only a layer knows.
struct DataFileFacts {
    std::string driver;
    std::string name;
    // A plain pointer taken from the opened file; this struct does not release it. The layer below
    // is held through a KRef and may be null, which the functions reading it test for.
    KDataSet* dataSet = nullptr;
    KRef<KLayer> layer;
};

// A missing layer and a layer of another kind both fail the cast and give nullopt, which ends up
// as null in the JSON and "unknown" in the text.
std::optional<int> geometryTypeOf(const DataFileFacts& facts) {
    const auto* layer = dynamic_cast<const KFeatureLayer*>(facts.layer.get());
    if (!layer) return std::nullopt;
    return layer->getGeometryType();
}

// Feature sets are asked directly; for other data sets the extent comes from the layer, and
// without a layer there is none.
std::optional<KRect> extentOf(const DataFileFacts& facts) {
    KRect extent;
    if (auto* features = dynamic_cast<KFeatureDataSet*>(facts.dataSet)) {
        extent = features->getEnvelope();
    } else if (facts.layer) {
        extent = facts.layer->getEnvelope();
    } else {
        return std::nullopt;
    }
    // An inverted rectangle stands for "no extent". The comparisons are strict, so a set with one
    // point at (3, 4), whose extent is 3..3 by 4..4, keeps it.
    if (extent.m_left > extent.m_right || extent.m_bottom > extent.m_top) return std::nullopt;
    return extent;
}

// Bands of a raster: GDAL's count, three for the RGB tiles of a KVR file.
std::optional<int> bandCountOf(const KDataSet* dataSet) {
    if (const auto* raster = dynamic_cast<const KRasterDataSet*>(dataSet))
        return raster->getBandCount();
    return std::nullopt;
}

// Text from the engine passes through here on its way into the JSON, whose strings have to be
// UTF-8. Field names and text values can be null and are tested by the callers first.
std::string utf8(const char* text) {
    return KCPAnsiToUTF8(text);
}

// ---- JSON ----

json vertexArray(const std::vector<double>& values, int count) {
    // Limits the count to what the vector really holds, so the copy cannot run past its end: a
    // count of 5 over 3 values gives 3. The negative case is cut to 0 while still an int;
    // converted to size_t first, -1 would become huge and select the whole vector.
    const auto shown = std::min<std::size_t>(std::max(count, 0), values.size());
    return json(std::vector<double>(values.begin(), values.begin() + shown));
}

// A null z or m leaves its key out altogether, so a reader can tell "no z" from a part with no
// vertices, where the array is there but empty.
json partJson(const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>* z, const std::vector<double>* m, int count) {
    json part = {{"x", vertexArray(x, count)}, {"y", vertexArray(y, count)}};
    if (z) part["z"] = vertexArray(*z, count);
    if (m) part["m"] = vertexArray(*m, count);
    return part;
}

// Gives the vertices as one object of parallel arrays per part, where index i in x, y, z and m is
// the same vertex. A geometry that matches none of the casts yields an empty array.
json partsJson(const KGeometry& geometry) {
    json parts = json::array();
    if (const auto* point = dynamic_cast<const KPoint*>(&geometry)) {
        // Named locals, because partJson takes z and m by pointer and they must live until the
        // call returns. They are filled even when the point has no z or m; the flags below decide
        // whether they are passed.
        const std::vector<double> z{point->m_z}, m{point->m_m};
        parts.push_back(partJson({point->m_x}, {point->m_y}, point->m_hasz ? &z : nullptr,
                                 point->m_hasm ? &m : nullptr, 1));
    } else if (const auto* lines = dynamic_cast<const KPolyline*>(&geometry)) {
        for (int i = 0; i < lines->m_partnum; ++i) {
            parts.push_back(partJson(
                lines->m_partx[i], lines->m_party[i], lines->m_hasz ? &lines->m_partz[i] : nullptr,
                lines->m_hasm ? &lines->m_partm[i] : nullptr, lines->m_partcount[i]));
        }
    } else if (const auto* points = dynamic_cast<const KMultiPoint*>(&geometry)) {
        parts.push_back(partJson(points->m_x, points->m_y, points->m_hasz ? &points->m_z : nullptr,
                                 points->m_hasm ? &points->m_m : nullptr, points->m_count));
    } else if (const auto* rect = dynamic_cast<const KRect*>(&geometry)) {
        // A rectangle is written as two corners, lower left then upper right: 0..10 by 0..5
        // becomes x [0, 10] and y [0, 5], and counts as 2 vertices in the text.
        parts.push_back(partJson({rect->m_left, rect->m_right}, {rect->m_bottom, rect->m_top},
                                 nullptr, nullptr, 2));
    }
    return parts;
}

json geometryJson(const KGeometry* geometry) {
    if (!geometry) return nullptr;
    return {{"type", geometry->m_type},
            {"hasz", geometry->m_hasz},
            {"hasm", geometry->m_hasm},
            {"parts", partsJson(*geometry)}};
}

// The type tag alone decides the static_cast, so a tag must only be paired with the KData class
// named in its case. Missing values, null strings and types without a case all become null.
json valueJson(const KData* value) {
    if (!value) return nullptr;
    switch (value->getType()) {
        case KDT_Integer:
            return static_cast<const KDataInt*>(value)->getValue();
        case KDT_Double:
            return static_cast<const KDataDouble*>(value)->getValue();
        case KDT_String: {
            const char* text = static_cast<const KDataString*>(value)->getValue();
            return text ? json(utf8(text)) : json(nullptr);
        }
        default:
            return nullptr;
    }
}

// Features in the order of a query without filters; "fid" is the position
// in that order, which for file formats is the record number. Features that
// passed a where clause are numbered by "match", their place among the
// matches.
json featuresJson(KFeatureDataSet& dataSet, const KAttributeFilter* filter, int limit) {
    json features = json::array();
    const char* key = filter ? "match" : "fid";
    // A query that returns no cursor is reported as an empty list, not as an error.
    KRef<KFeatureCursor> cursor(dataSet.query(filter, nullptr));
    if (!cursor) return features;
    // Counting starts at 0, and a negative limit runs until the cursor is exhausted. With a limit
    // of 2 over 5 features, numbers 0 and 1 are listed; a limit of 0 lists none.
    for (int fid = 0; limit < 0 || fid < limit; ++fid) {
        KRef<KFeature> feature(cursor->nextFeature());
        if (!feature) break;
        json values = json::array();
        for (int i = 0; i < feature->getValueCount(); ++i)
            values.push_back(valueJson(feature->getValue(i)));
        features.push_back(
            {{key, fid}, {"geometry", geometryJson(feature->getGeometry())}, {"values", values}});
    }
    return features;
}

json fieldsJson(const KFeatureDataSet& dataSet) {
    json fields = json::array();
    for (int i = 0; i < dataSet.getFieldCount(); ++i) {
        const char* name = dataSet.getFieldName(i);
        fields.push_back(
            {{"name", name ? json(utf8(name)) : json(nullptr)}, {"type", dataSet.getFieldType(i)}});
    }
    return fields;
}

// The kind of data set decides which keys exist. One that is neither raster nor feature set gets
// only driver and name, and printInfo takes the absence of "kind" as its sign to stop.
json infoJson(const DataFileFacts& facts, const InfoOptions& options) {
    json info = {{"driver", facts.driver}, {"name", utf8(facts.name.c_str())}};
    const std::optional<KRect> extent = extentOf(facts);
    // The order is left, bottom, right, top; printInfo picks x from entries 0 and 2 and y from 1
    // and 3.
    const json extentArray =
        extent ? json{extent->m_left, extent->m_bottom, extent->m_right, extent->m_top}
               : json(nullptr);
    if (auto* raster = dynamic_cast<KRasterDataSet*>(facts.dataSet)) {
        info["kind"] = "raster";
        info["width"] = raster->getWidth();
        info["height"] = raster->getHeight();
        const std::optional<int> bands = bandCountOf(raster);
        info["band_count"] = bands ? json(*bands) : json(nullptr);
        info["extent"] = extentArray;
        // Rasters leave here without CRS, field or feature keys, so --features has no effect on
        // them.
        return info;
    }
    auto* features = dynamic_cast<KFeatureDataSet*>(facts.dataSet);
    if (!features) return info;
    const std::optional<int> geometryType = geometryTypeOf(facts);
    const KCoordinateReferenceSystem* crs = features->getCRS();
    info["kind"] = "feature";
    info["geometry_type"] = geometryType ? json(*geometryType) : json(nullptr);
    // The size of the whole set, whatever the where clause; the filtered count has its own key
    // below.
    info["feature_count"] = features->getFeatureCount();
    info["extent"] = extentArray;
    info["crs"] = crs ? json(utf8(crs->toWkt().c_str())) : json(nullptr);
    info["crs_name"] = crs ? json(utf8(crs->getName())) : json(nullptr);
    const std::optional<std::string> code = KCrsAuthorityCode(crs);
    info["crs_code"] = code ? json(*code) : json(nullptr);
    info["fields"] = fieldsJson(*features);
    if (options.filter) {
        // A query of its own, separate from the one that lists features, so --limit does not touch
        // the count: with 250 matches and a limit of 10, matching_features is 250 while features
        // holds 10 entries.
        KRef<KFeatureCursor> matches(features->query(options.filter, nullptr));
        info["where"] = options.where;
        info["matching_features"] = matches ? matches->getCount() : 0;
    }
    if (options.features) info["features"] = featuresJson(*features, options.filter, options.limit);
    return info;
}

// ---- Text for people ----

const char* geometryTypeName(int type) {
    switch (type) {
        case KLG_Point:
            return "point";
        case KLG_Line:
            return "line";
        case KLG_Polygon:
            return "polygon";
        case KLG_MultiPoint:
            return "multipoint";
        case KLG_Mixed:
            return "mixed";
        default:
            return "unknown";
    }
}

const char* fieldTypeName(int type) {
    switch (type) {
        case KDT_Integer:
            return "integer";
        case KDT_Double:
            return "double";
        case KDT_String:
            return "string";
        // valueJson has no case for these types either, so their values are listed as "(none)".
        default:
            return "other (no values)";
    }
}

std::string number(double value) {
    char text[64];
    // Fifteen significant digits keep decimal input readable: 0.1 prints as 0.1, where seventeen
    // would give 0.10000000000000001. The longest results, such as -1.23456789012345e-308, take 22
    // characters and fit the buffer easily.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Strings are taken out with get because dump would put them in quotes, and floats go through
// number for its shorter form. What remains, such as integers, is dumped as it is.
std::string valueText(const json& value) {
    if (value.is_null()) return "(none)";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) return number(value.get<double>());
    return value.dump();
}

void printFeatures(const json& features, const json& fields) {
    for (const json& feature : features) {
        // featuresJson writes either "fid" or "match", depending on the filter, so the key present
        // tells which numbering applies.
        if (feature.contains("fid")) {
            std::cout << "Feature " << feature["fid"] << ":";
        } else {
            std::cout << "Match " << feature["match"] << ":";
        }
        const json& geometry = feature["geometry"];
        if (geometry.is_null()) {
            std::cout << " no geometry\n";
        } else {
            std::size_t vertices = 0;
            for (const json& part : geometry["parts"]) vertices += part["x"].size();
            std::cout << " geometry type " << geometry["type"] << ", " << geometry["parts"].size()
                      << " part(s), " << vertices << " vertices\n";
        }
        // Value i belongs to field i, so the values must follow the field order of fieldsJson and
        // be no fewer than the fields; indexing a const JSON array is not bounds-checked.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::cout << "  " << fields[i]["name"].get<std::string>() << " = "
                      << valueText(feature["values"][i]) << "\n";
        }
    }
}

void printInfo(const json& info, const InfoOptions& options) {
    std::cout << "File: " << options.path << "\n";
    std::cout << "Driver: " << info["driver"].get<std::string>() << "\n";
    std::cout << "Data set: " << info["name"].get<std::string>() << "\n";
    // Has to come before the lookups below: operator[] on a const JSON object needs the key to
    // exist, and does not add a null as the non-const one does. The test for "where" further down
    // is there for the same reason.
    if (!info.contains("kind")) return;
    std::cout << "Kind: " << info["kind"].get<std::string>() << "\n";
    if (info["kind"] == "raster") {
        std::cout << "Size: " << info["width"] << " x " << info["height"] << " pixels\n";
        std::cout << "Bands: " << info["band_count"] << "\n";
    } else {
        const json& type = info["geometry_type"];
        std::cout << "Geometry type: "
                  << (type.is_null() ? "unknown"
                                     : type.dump() + " (" + geometryTypeName(type.get<int>()) + ")")
                  << "\n";
        std::cout << "Features: " << info["feature_count"] << "\n";
        if (info.contains("where")) {
            std::cout << "Matching " << info["where"].get<std::string>() << ": "
                      << info["matching_features"] << "\n";
        }
    }
    const json& extent = info["extent"];
    if (extent.is_null()) {
        std::cout << "Extent: none\n";
    } else {
        std::cout << "Extent: x " << number(extent[0]) << " .. " << number(extent[2]) << ", y "
                  << number(extent[1]) << " .. " << number(extent[3]) << "\n";
    }
    // The keys read from here on exist for feature sets only.
    if (info["kind"] == "raster") return;
    if (info["crs"].is_null()) {
        std::cout << "CRS: none\n";
    } else {
        // infoJson fills crs and crs_name together, so the name needs no null test of its own; the
        // code can be null even when there is a CRS.
        std::cout << "CRS: " << info["crs_name"].get<std::string>();
        if (!info["crs_code"].is_null())
            std::cout << " (" << info["crs_code"].get<std::string>() << ")";
        std::cout << "\n  " << info["crs"].get<std::string>() << "\n";
    }
    std::cout << "Fields (" << info["fields"].size() << "):\n";
    for (const json& field : info["fields"]) {
        std::cout << "  " << field["name"].get<std::string>() << ": "
                  << fieldTypeName(field["type"].get<int>()) << "\n";
    }
    if (options.features) printFeatures(info["features"], info["fields"]);
}

// The first field the clause names that the data set lacks; empty when it
// has them all. Such a clause would silently match nothing.
std::string missingField(const KFieldFilter& filter, const KFeatureDataSet& dataSet) {
    // A leaf names one field, and a negative index means the data set lacks it.
    if (filter.getNodeKind() == KATTRIBUTE_LEAF) {
        return dataSet.getFieldIndex(filter.getFieldName()) < 0 ? filter.getFieldName() : "";
    }
    // Inner nodes are searched depth first, child 0 before child 1, and a null child counts as
    // nothing missing. For a clause on A and B over a set that has only A, the leaf for A returns
    // empty and the leaf for B returns "B".
    for (const int which : {0, 1}) {
        const KFieldFilter* child = filter.getChild(which);
        const std::string missing = child ? missingField(*child, dataSet) : "";
        if (!missing.empty()) return missing;
    }
    return std::string();
}

// Takes the options by value because it stores a pointer to its local filter in them. The copy
// ends with the call, so the InfoOptions shared with the command never holds a dangling pointer.
int runInfo(InfoOptions options) {
    std::string error;
    // Owns the parsed clause for the whole function; options.filter only borrows it, so it must
    // outlive the queries made in infoJson.
    std::unique_ptr<KFieldFilter> filter;
    if (!options.where.empty()) {
        // The clause arrives in UTF-8; field names and texts are compared in
        // the engine's own encoding.
        filter = KParseWhereClause(KCPUTF8ToAnsi(options.where.c_str()).c_str(), error);
        if (!filter) {
            std::cerr << "corvane-cli info: --where: " << error << "\n";
            return kCommandFailed;
        }
        options.filter = filter.get();
    }
    const KOpenedDataFile opened = openDataFile(options.path, error);
    if (!opened.dataSet) {
        std::cerr << "corvane-cli info: cannot open " << options.path << ": " << error << "\n";
        return kCommandFailed;
    }
    // Must stay ahead of the field check, which dereferences the result of the same cast without
    // testing it.
    if (filter && !dynamic_cast<KFeatureDataSet*>(opened.dataSet)) {
        std::cerr << "corvane-cli info: --where needs a file of features\n";
        return kCommandFailed;
    }
    if (filter) {
        const std::string missing =
            missingField(*filter, *dynamic_cast<KFeatureDataSet*>(opened.dataSet));
        if (!missing.empty()) {
            std::cerr << "corvane-cli info: --where: " << options.path << " has no field \""
                      << missing << "\"\n";
            return kCommandFailed;
        }
    }
    DataFileFacts facts;
    facts.driver = opened.driver;
    facts.name = opened.dataSet->getName();
    facts.dataSet = opened.dataSet;
    // The layer is made only to be asked for the geometry type and, when the data set is not a
    // feature set, the extent.
    facts.layer.reset(opened.dataSet->createLayer());
    const json info = infoJson(facts, options);
    if (options.json) {
        // Compact output on one line, with non-ASCII text left unescaped. The replace handler puts
        // U+FFFD in place of invalid UTF-8, where the default handler would throw; the where text,
        // for one, enters the JSON just as it came from the command line.
        std::cout << info.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    } else {
        printInfo(info, options);
    }
    return 0;
}

}  // namespace

// Parsing happens after this function has returned, so the options live in a shared_ptr that the
// callback holds a copy of. The status is captured by reference and must outlive the parsing of
// the program's arguments.
void addInfoCommand(CLI::App& program, int& status) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = program.add_subcommand("info", "describe a data file");
    addDataFileArgument(*command, options->path);
    addJsonFlag(*command, options->json);
    command->add_flag("--features", options->features, "list every feature with its values");
    // The range check refuses negative numbers, so "every feature" is reached only by leaving the
    // option out. The limit matters only together with --features.
    command->add_option("--limit", options->limit, "list at most N features")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    command->add_option("--where", options->where,
                        "count (and with --features list) only the features passing a clause "
                        "such as \"NAME = 'Ashe' OR AREA < 0.1\" (= < > <= >= <> LIKE, AND, OR)");
    command->callback([options, &status] { status = runInfo(*options); });
}
