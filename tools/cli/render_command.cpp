// corvane-cli render INPUT... [-o OUT.png] [--save DOC.xml]: composes a map
// from a map document and/or data files (each added as the desktop program's
// Add Data adds it), renders it to a PNG through the engine's map control and
// saves it as a map document.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "crs/coordinate_reference_system.h"
#include "crs/crs_authority.h"
#include "crs/crs_transform.h"
#include "data/data_set.h"
#include "data/feature_data_set.h"
#include "data/raster_data_set.h"
#include "document/map_document_loading.h"
#include "document/map_document_saving.h"
#include "document/open_data_file.h"
#include "engine_messages.h"
#include "geometry/rect_union.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_file_text.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/layer_paint_pass.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"
#include "map/simple_render.h"
#include "map/unavailable_layer.h"
#include "output_target.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"
#include "symbols/kcp_pen.h"

namespace {

struct RenderOptions {
    std::vector<std::string> inputs;
    std::string output;
    std::string save;
    std::string size = "1024x768";
    std::string extent;
    std::string center;
    double scale = 0;
    double rotation = 0;
    bool dodgeLabels = false;
    std::string label;
    std::string fill;
    std::string pen;
    bool noAntialias = false;
    std::string mapCrs;
    bool stats = false;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Numbers separated by commas ("1,2,3"); none when a part is not a finite
// number or the count is not the expected one.
std::optional<std::vector<double>> parseNumbers(const std::string& text, std::size_t count) {
    std::vector<double> numbers;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        char* end = nullptr;
        const double value = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
        numbers.push_back(value);
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

// "RRGGBB" as the engine's 0xAABBGGRR colour, opaque.
std::optional<std::uint32_t> parseColor(const std::string& text) {
    if (text.size() != 6) return std::nullopt;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0') return std::nullopt;
    const std::uint32_t r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return 0xff000000u | (b << 16) | (g << 8) | r;
}

// Digits only, at most 32767: a number that overflows is no size.
std::optional<std::uint32_t> parseSide(const std::string& text) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const unsigned long side = std::stoul(text);
    if (side == 0 || side > 32767) return std::nullopt;
    return static_cast<std::uint32_t>(side);
}

bool parseSize(const std::string& text, std::uint32_t& width, std::uint32_t& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const auto w = parseSide(text.substr(0, x));
    const auto h = parseSide(text.substr(x + 1));
    if (!w || !h) return false;
    width = *w;
    height = *h;
    return true;
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "corvane-cli render: %s\n", message.c_str());
    return false;
}

// The paint every feature layer gets from --fill and --pen.
struct PaintChange {
    std::optional<std::uint32_t> fill;  // alpha 0 for "none"
    std::optional<std::uint32_t> pen;
    int penWidth = 1;
};

bool parsePaintChange(const RenderOptions& options, PaintChange& change) {
    if (!options.fill.empty()) {
        if (options.fill == "none") {
            change.fill = 0x00000000u;
        } else {
            change.fill = parseColor(options.fill);
            if (!change.fill) return fail("--fill takes RRGGBB or none");
        }
    }
    if (!options.pen.empty()) {
        const std::size_t comma = options.pen.find(',');
        change.pen = parseColor(options.pen.substr(0, comma));
        if (!change.pen) return fail("--pen takes RRGGBB[,WIDTH]");
        if (comma != std::string::npos) {
            char* end = nullptr;
            const long width = std::strtol(options.pen.c_str() + comma + 1, &end, 10);
            if (*end != '\0' || width < 0 || width > 1000)
                return fail("--pen width must be 0 to 1000");
            change.penWidth = static_cast<int>(width);
        }
    }
    return true;
}

// Add Data gives polygon layers a random opaque fill, seeded by the clock.
void giveRandomFill(kcp_paint& paint) {
    const unsigned r1 = static_cast<unsigned>(std::rand()) % 256;
    const unsigned r2 = static_cast<unsigned>(std::rand()) % 256;
    const unsigned r3 = static_cast<unsigned>(std::rand()) % 256;
    paint.m_brush.reset(new kcp_solidbrush(0xff000000u | (r1 << 16) | (r2 << 8) | r3));
}

void styleFeatureLayer(KFeatureLayer& layer, const PaintChange& change, const std::string& label) {
    auto* render = dynamic_cast<KFeatureRenderSimple*>(layer.getRender());
    if (render && render->getPaint()) {
        kcp_paint paint(*render->getPaint());
        if (layer.getGeometryType() == KLG_Polygon) giveRandomFill(paint);
        if (change.fill) paint.m_brush.reset(new kcp_solidbrush(*change.fill));
        if (change.pen) {
            KRef<kcp_pen> pen(new kcp_pen);
            pen->m_color = *change.pen;
            pen->m_width = change.penWidth;
            paint.m_pen = pen;
        }
        KRef<kcp_paint> old(render->setPaint(&paint));
    }
    if (!label.empty()) layer.setLabelExpression(label.c_str());
}

// A coordinate system file is WKT of a few kilobytes; the limit keeps a
// device or a huge file named by mistake from being read without end.
constexpr std::size_t kMaxMapCrsBytes = 1u << 20;
// Points sampled along each edge of a layer's extent converted into the
// map's system, as the drawing samples them.
constexpr int kExtentSamplesPerEdge = 17;
// The widest picture --size allows.
constexpr double kMaxPictureSide = 32767;

// A map document may only come first: its layers are the bottom of the
// map, and the data files named after it are added on top.
bool checkInputOrder(const RenderOptions& options) {
    for (std::size_t i = 1; i < options.inputs.size(); ++i) {
        if (isMapDocumentPath(options.inputs[i])) {
            return fail(options.inputs[i] +
                        ": a map document must be the first input, and only one may be given");
        }
    }
    return true;
}

bool hasDocumentInput(const RenderOptions& options) {
    return !options.inputs.empty() && isMapDocumentPath(options.inputs.front());
}

// "LAYER" (PATH), ... for every layer entry that could not be reopened.
std::string unavailableLayerList(const KMap& map) {
    std::string list;
    for (std::uint32_t i = 0; i < map.getUnavailableLayerCount(); ++i) {
        const KUnavailableLayer& entry = *map.getUnavailableLayer(static_cast<int>(i));
        list += (list.empty() ? "\"" : ", \"") + entry.getName() + "\" (" +
                (entry.getDataPath().empty() ? "no data named" : entry.getDataPath()) + ")";
    }
    return list;
}

bool loadDocumentInput(KMapControl_qt& control, const std::string& input) {
    std::string error;
    const std::string path = absolutePath(input);
    const KLoadedMapDocument document = loadMapDocument(control, path, error);
    // The reader's reasons name the file themselves.
    if (!document.loaded) return fail(error.rfind(path, 0) == 0 ? error : input + ": " + error);
    const KMap& map = *control.getMap();
    // An empty picture from a document whose data is all gone would pass
    // for a rendered map.
    if (document.entries > 0 && document.skipped == document.entries) {
        takeEngineFailures();
        return fail(input + ": none of its " + std::to_string(document.entries) +
                    " layers can be reopened: " + unavailableLayerList(map));
    }
    // They are not drawn, but --save keeps them as they were.
    for (std::uint32_t i = 0; i < map.getUnavailableLayerCount(); ++i) {
        const KUnavailableLayer& entry = *map.getUnavailableLayer(static_cast<int>(i));
        std::fprintf(stderr,
                     "corvane-cli render: warning: %s: layer \"%s\" cannot be reopened from %s "
                     "and is not drawn\n",
                     input.c_str(), entry.getName().c_str(),
                     entry.getDataPath().empty() ? "(no data named)" : entry.getDataPath().c_str());
    }
    return true;
}

// Data files are opened by absolute path, so that a saved document finds
// them again from its own folder whatever the working folder was.
bool addInputs(KMapControl_qt& control, const RenderOptions& options) {
    PaintChange change;
    if (!parsePaintChange(options, change)) return false;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const std::size_t first = hasDocumentInput(options) ? 1 : 0;
    for (std::size_t i = first; i < options.inputs.size(); ++i) {
        const std::string& input = options.inputs[i];
        std::string error;
        const std::string path = absolutePath(input);
        const KOpenedDataFile opened = openDataFile(path, error);
        // Reasons from the readers name the file themselves.
        if (!opened.dataSet) return fail(error.rfind(path, 0) == 0 ? error : input + ": " + error);
        KRef<KLayer> layer(opened.dataSet->createLayer());
        if (!layer) return fail(input + ": the " + opened.driver + " driver makes no layer of it");
        if (auto* featureLayer = dynamic_cast<KFeatureLayer*>(layer.get())) {
            const KFeatureDataSet* dataSet = featureLayer->getFeatureDataSet();
            if (!options.label.empty() &&
                (!dataSet || dataSet->getFieldIndex(options.label.c_str()) < 0)) {
                return fail(input + ": --label names no field of it (\"" + options.label + "\")");
            }
            styleFeatureLayer(*featureLayer, change, options.label);
        }
        control.getMap()->addLayer(layer.get());
    }
    return true;
}

// A projection file, else an authority code ("EPSG:3035").
bool setMapCrs(KMapControl_qt& control, const std::string& path) {
    const std::optional<std::string> text = KCPReadWholeFile(path.c_str(), kMaxMapCrsBytes);
    KRef<KCoordinateReferenceSystem> crs;
    if (text) {
        crs.reset(KCoordinateReferenceSystem::fromWkt(*text));
        if (!crs) return fail(path + ": not a coordinate system the engine reads");
    } else {
        crs.reset(KCrsFromAuthorityCode(path));
        if (!crs)
            return fail(path + ": cannot be read, and is no coordinate system code PROJ knows");
    }
    control.getMap()->setCRS(crs.get());
    return true;
}

// The layer's data set's own coordinate system; none when it has none.
const KCoordinateReferenceSystem* layerCrs(const KLayer& layer) {
    const KDataSet* dataSet = layer.getDataSet();
    if (const auto* features = dynamic_cast<const KFeatureDataSet*>(dataSet)) {
        return features->getCRS();
    }
    if (const auto* raster = dynamic_cast<const KRasterDataSet*>(dataSet)) return raster->getCRS();
    return nullptr;
}

// The layer's extent in the map's system (its edges sampled, as drawing
// converts them); empty when it has none there.
KRect extentInMap(const KLayer& layer, const KCoordinateReferenceSystem* mapCrs) {
    const KRect extent = layer.getEnvelope();
    const KCoordinateReferenceSystem* dataCrs = layerCrs(layer);
    const KCoordinateReferenceSystem* target = KDrawingTargetCRS(dataCrs, mapCrs);
    if (!target) return extent;
    KCrsTransform transform(dataCrs, target);
    return KTransformBox(transform, extent, kExtentSamplesPerEdge);
}

bool isUsableBox(const KRect& box) {
    return box.m_left <= box.m_right && box.m_bottom <= box.m_top &&
           std::isfinite(box.m_right - box.m_left) && std::isfinite(box.m_top - box.m_bottom);
}

// Every layer's extent in the map's system; empty when none has one.
KRect layersExtent(const KMap& map) {
    KRect all;
    bool any = false;
    for (int i = 0; i < int(map.getLayerCount()); ++i) {
        const KRect extent = extentInMap(*map.getLayer(i), map.getCRS());
        if (!isUsableBox(extent)) continue;
        if (!any) {
            all = extent;
            any = true;
            continue;
        }
        KIncludeRect(all, extent);
    }
    return all;
}

// A view the picture can be drawn in: its scale and centre numbers, and a
// picture's width of it as well.
bool isUsableView(const KMapControl_qt& control) {
    return std::isnormal(control.m_mapscale) && control.m_mapscale > 0 &&
           std::isfinite(control.m_mapcenterx) && std::isfinite(control.m_mapcentery) &&
           std::isfinite(control.m_mapscale * kMaxPictureSide);
}

// --extent, else --center with --scale, else the document's own view, else
// the extent of every layer in the map's system.
bool setView(KMapControl_qt& control, const RenderOptions& options) {
    if (!(std::fabs(options.rotation) <= 360))
        return fail("--rotation takes degrees from -360 to 360");
    if (!options.extent.empty()) {
        const auto box = parseNumbers(options.extent, 4);
        if (!box) return fail("--extent takes minx,miny,maxx,maxy");
        if (!((*box)[0] < (*box)[2] && (*box)[1] < (*box)[3]))
            return fail("--extent must have minx below maxx and miny below maxy");
        const KRect view((*box)[0], (*box)[3], (*box)[2], (*box)[1]);
        if (!isUsableBox(view)) return fail("--extent is too large to draw");
        control.setMapBounds(view);
        if (!isUsableView(control)) return fail("--extent cannot be drawn at this picture size");
    } else if (!options.center.empty()) {
        const auto center = parseNumbers(options.center, 2);
        if (!center) return fail("--center takes x,y");
        if (!(options.scale > 0) || !std::isfinite(options.scale))
            return fail("--center needs a positive --scale");
        control.setMapCenter(KPoint((*center)[0], (*center)[1]));
        control.setMapScale(options.scale);
        if (!isUsableView(control)) return fail("--center and --scale give a view too large to draw");
    } else if (!hasDocumentInput(options) && control.getMap()->getLayerCount() > 0) {
        const KRect extent = layersExtent(*control.getMap());
        if (isUsableBox(extent)) control.setMapBounds(extent);
    }
    control.m_rotation = options.rotation;
    return true;
}

void printStats(const KMapControl_qt& control, double openSeconds, double drawSeconds,
                double saveSeconds) {
    const KDrawStats& stats = control.getPaintEnv()->m_stats;
    std::fprintf(stderr,
                 "open: %.3f s\ndraw: %.3f s\nsave: %.3f s\n"
                 "features read: %lld\nfeatures drawn: %lld\nrecords decoded: %lld\n"
                 "tiles read: %lld\nblocks read: %lld\n"
                 "labels placed: %lld\nlabels rejected: %lld\nrecords unreadable: %lld\n",
                 openSeconds, drawSeconds, saveSeconds, stats.featuresRead, stats.featuresDrawn,
                 stats.recordsDecoded, stats.tilesRead, stats.blocksRead, stats.labelsPlaced,
                 stats.labelsRejected, stats.recordsUnreadable);
}

// Drawing goes on past records that cannot be read, but never in silence:
// one line for each layer that met some.
void warnOfUnreadableRecords(const KMapControl_qt& control) {
    for (const auto& [layer, count] : control.getPaintEnv()->m_stats.unreadableByLayer) {
        std::fprintf(stderr,
                     "corvane-cli render: warning: layer \"%s\": %lld record(s) could not be "
                     "read and are not drawn\n",
                     layer.c_str(), count);
    }
}

bool saveDocument(const KMapControl_qt& control, const std::string& path) {
    std::string error;
    if (!KSaveMapDocument(control, absolutePath(path), error)) return fail(error);
    return true;
}

// A data file drawn by itself of which not one record could be read gives
// no picture: an empty one would pass for a drawing of it.
bool checkSoleLayerRead(const KMapControl_qt& control, const RenderOptions& options) {
    const KMap* map = control.getMap();
    if (hasDocumentInput(options) || options.inputs.size() != 1 || map->getLayerCount() != 1) {
        return true;
    }
    const auto* layer = dynamic_cast<const KFeatureLayer*>(map->getLayer(0));
    const KFeatureDataSet* dataSet = layer ? layer->getFeatureDataSet() : nullptr;
    const long long records = dataSet ? dataSet->getFeatureCount() : 0;
    if (records <= 0) return true;
    for (const auto& [name, count] : control.getPaintEnv()->m_stats.unreadableByLayer) {
        if (name == layer->getName() && count >= records) {
            return fail(options.inputs.front() + ": none of its " + std::to_string(records) +
                        " record(s) can be read");
        }
    }
    return true;
}

bool drawImage(KMapControl_qt& control, const RenderOptions& options, double openSeconds) {
    const Clock::time_point drawStart = Clock::now();
    control.redrawMapNew();
    const double drawSeconds = secondsSince(drawStart);
    if (!checkSoleLayerRead(control, options)) return false;
    warnOfUnreadableRecords(control);

    const Clock::time_point saveStart = Clock::now();
    if (!control.saveImage(options.output.c_str()))
        return fail(options.output + ": cannot be written");
    const double saveSeconds = secondsSince(saveStart);

    if (options.stats) printStats(control, openSeconds, drawSeconds, saveSeconds);
    return true;
}

// Neither the image nor the document may replace what the map is drawn
// from or a file that is not a regular file. The document may replace the
// document it was read from: that is saving it again.
bool checkOutputs(const KMapControl_qt& control, const RenderOptions& options) {
    std::vector<std::string> inputs = layerFilesOf(*control.getMap());
    if (!options.mapCrs.empty()) inputs.push_back(options.mapCrs);
    const std::vector<std::string> forSave = inputs;
    if (hasDocumentInput(options)) {
        const std::vector<std::string> documentFiles = dataFilesOf(options.inputs.front());
        inputs.insert(inputs.end(), documentFiles.begin(), documentFiles.end());
    }
    const auto mayWrite = [](const std::string& target, const std::vector<std::string>& reads) {
        const std::string refusal = target.empty() ? std::string() : refusedOutput(target, reads);
        return refusal.empty() || fail(refusal);
    };
    if (!mayWrite(options.output, inputs) || !mayWrite(options.save, forSave)) return false;
    // The map's system is saved beside the document; the file --map-crs
    // named may be that file, written again with what was read from it.
    if (options.save.size() < 3 || !control.getMap()->getCRS()) return true;
    std::vector<std::string> forProjection = layerFilesOf(*control.getMap());
    return mayWrite(options.save.substr(0, options.save.size() - 3) + "prj", forProjection);
}

// Every option and input is checked before anything is written, so a
// command that fails leaves neither an image nor a document behind.
bool runRender(const RenderOptions& options) {
    if (options.output.empty() && options.save.empty())
        return fail("give -o OUT.png, --save DOC.xml or both");
    std::uint32_t width = 0, height = 0;
    if (!parseSize(options.size, width, height)) return fail("--size takes WxH (1 to 32767)");
    if (!checkInputOrder(options)) return false;
    if (options.noAntialias) KCPSetConfigOption("KCP_ANTIALIAS", "NO");
    // Each layer is drawn once: a spatial index of the engine's own making
    // would serve no later view (a .qix beside a file is still used).
    KCPSetConfigOption("KCP_SHAPE_BUILD_SPATIAL_INDEX", "NO");

    const Clock::time_point openStart = Clock::now();
    KMapControl_qt control;
    control.setMap(new KMap);
    if (!control.resize(width, height)) return fail("no surface of that size can be made");
    if (hasDocumentInput(options) && !loadDocumentInput(control, options.inputs.front()))
        return false;
    if (!addInputs(control, options)) return false;
    if (!options.mapCrs.empty() && !setMapCrs(control, options.mapCrs)) return false;
    if (!setView(control, options)) return false;
    if (!checkOutputs(control, options)) return false;
    // A document brings its own dodge-labels flag, which the option can
    // only turn on.
    if (options.dodgeLabels || !hasDocumentInput(options)) {
        control.getPaintEnv()->setDodgeLabel(options.dodgeLabels ? 1 : 0);
    }
    const double openSeconds = secondsSince(openStart);

    // The document is saved only once the picture has been drawn and
    // written: a command that fails writes nothing.
    if (!options.output.empty() && !drawImage(control, options, openSeconds)) return false;
    if (options.save.empty() || saveDocument(control, options.save)) return true;
    if (!options.output.empty()) std::remove(options.output.c_str());
    return false;
}

}  // namespace

void addRenderCommand(CLI::App& program, int& status) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = program.add_subcommand(
        "render",
        "Render a map document and/or data files to a PNG image; save the map as a document");
    command
        ->add_option("inputs", options->inputs,
                     "A map document (.xml) and/or data files, drawn in order (first "
                     "underneath). A document may only come first: it is drawn at its own "
                     "centre and scale unless --extent or --center/--scale are given, and the "
                     "data files after it are added on top of its layers")
        ->required();
    command->add_option("-o,--output", options->output,
                        "PNG file to write (may be left out when --save is given)");
    command->add_option("--save", options->save,
                        "Save the composed map, with its view, as a map document (.xml); data "
                        "folders inside or beside the document's folder are stored relative "
                        "to it; the map's coordinate system is written beside it as DOC.prj");
    command->add_option("--size", options->size, "Image size WxH (default 1024x768)");
    command->add_option("--extent", options->extent, "View minx,miny,maxx,maxy");
    command->add_option("--center", options->center, "View centre x,y (with --scale)");
    command->add_option("--scale", options->scale, "Map units per pixel (with --center)");
    command->add_option("--rotation", options->rotation, "View rotation in degrees");
    command->add_flag("--dodge-labels", options->dodgeLabels,
                      "Keep labels from overlapping (a document's own setting is kept without it)");
    command->add_option("--label", options->label,
                        "Label every data file's feature layer with FIELD (a document's layers "
                        "keep their labels)");
    command->add_option("--fill", options->fill,
                        "Fill colour RRGGBB or none of the data files' layers");
    command->add_option("--pen", options->pen,
                        "Outline colour RRGGBB[,WIDTH] of the data files' layers");
    command->add_flag("--no-antialias", options->noAntialias, "Draw without antialiasing");
    command->add_option("--map-crs", options->mapCrs,
                        "Coordinate system of the map: a projection file, or a code such as "
                        "EPSG:3035");
    command->add_flag("--stats", options->stats, "Print times and counts to stderr");
    command->callback([options, &status] {
        if (!runRender(*options)) status = kCommandFailed;
    });
}
