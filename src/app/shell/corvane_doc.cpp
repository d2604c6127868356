/*
 * Carries out the document commands: new, open, save, adding data files, and layer order, removal
 * and zoom. The map lives in the view's control and the layer list mirrors it, so commands that
 * replace or extend the map update the list as well and then redraw. m_path and the modified flag
 * describe the document on disk and change only once an operation has succeeded. Failures are
 * returned as false with a readable reason in the optional why text.
 */
#include "shell/corvane_doc.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "common/engine_errors.h"
#include "data/data_set.h"
#include "data/feature_data_set.h"
#include "document/map_document_loading.h"
#include "document/map_document_saving.h"
#include "document/open_data_file.h"
#include "geometry/rect_union.h"
#include "kcp/kref.h"
#include "layer_properties/random_fill.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/simple_render.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "symbols/kcp_paint.h"

namespace {

// The extent of the layer when it has area or is a point (min <= max).
bool isUsableExtent(const KRect& r) {
    return std::isfinite(r.m_left) && std::isfinite(r.m_right) && std::isfinite(r.m_bottom) &&
           std::isfinite(r.m_top) && r.m_left <= r.m_right && r.m_bottom <= r.m_top;
}

// The file types Add Data lists, in order.
struct CDataFileType {
    const char* name;
    const char* extensions;
};
// The names are only marked for translation here and translated by tr in addDataFilters, so the
// context must stay "CCorvaneDoc" for the lookup to succeed. Extensions are separated by single
// spaces, which patternsOf relies on.
constexpr CDataFileType kDataFileTypes[] = {
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "Shapefiles"), "shp"},
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "KVR rasters"), "kvr"},
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "KSP vector files"), "ksp gsf"},
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "GeoTIFF images"), "tif tiff"},
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "ERDAS Imagine images"), "img"},
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "PNG images"), "png"},
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "MapInfo tables"), "tab"},
    {QT_TRANSLATE_NOOP("CCorvaneDoc", "DXF drawings"), "dxf"},
};

// "*.shp" for "shp"; the file dialog matches patterns without regard to case.
QString patternsOf(const char* extensions) {
    QStringList patterns;
    for (const QString& extension : QString::fromLatin1(extensions).split(QLatin1Char(' '))) {
        patterns << QStringLiteral("*.") + extension;
    }
    return patterns.join(QLatin1Char(' '));
}

}  // namespace

CCorvaneDoc::CCorvaneDoc(CCorvaneView* view, CLayerList* layerList, QWidget* window)
    : QObject(window), m_view(view), m_layerList(layerList), m_window(window) {}

QString CCorvaneDoc::name() const {
    return m_path.isEmpty() ? tr("Untitled") : QFileInfo(m_path).fileName();
}

QString CCorvaneDoc::title() const {
    // Qt replaces "[*]" with a modified mark, or with nothing, depending on the window's modified
    // state.
    return name() + QStringLiteral("[*] - Corvane");
}

void CCorvaneDoc::setModified(bool modified) {
    // Setting the same state again emits nothing, so listeners hear only real changes.
    if (m_modified == modified) return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

QStringList CCorvaneDoc::addDataFilters() {
    QStringList all;
    QStringList filters;
    for (const CDataFileType& type : kDataFileTypes) {
        // The GeoTIFF entry becomes "GeoTIFF images (*.tif *.tiff)". The same patterns are
        // gathered for the entry covering all types, which is put first once the loop has seen
        // every type.
        const QString patterns = patternsOf(type.extensions);
        all << patterns;
        filters << QStringLiteral("%1 (%2)").arg(tr(type.name), patterns);
    }
    filters.prepend(tr("All supported files (%1)").arg(all.join(QLatin1Char(' '))));
    return filters;
}

bool CCorvaneDoc::hasExtent(const KLayer* layer) {
    if (!layer) return false;
    const KRect extent = layer->getEnvelope();
    if (!isUsableExtent(extent)) return false;
    // An extent with area has features in it; only a point-sized one (an
    // empty file's header, or a single point) asks the data, as counting
    // may mean reading a whole file for some formats.
    if (layer->getType() != KLT_Feature || extent.m_left < extent.m_right ||
        extent.m_bottom < extent.m_top) {
        return true;
    }
    // A missing data set or a feature count of 0 means there is nothing to zoom to, even though
    // the extent itself looked valid.
    const KFeatureDataSet* data = static_cast<const KFeatureLayer*>(layer)->getFeatureDataSet();
    return data && data->getFeatureCount() > 0;
}

// ---- New, Open, Save ----

bool CCorvaneDoc::OnNewDocument() {
    m_layerList->ResetTree();
    m_view->newMap();
    m_path.clear();
    setModified(false);
    return true;
}

bool CCorvaneDoc::OnOpenDocument(const QString& path, QString* why) {
    // The path is made absolute before use, so m_path, set from it below, does not depend on the
    // working directory.
    const std::string file = absolutePath(path.toLocal8Bit().toStdString());
    CEngineErrors errors;
    std::string error;
    const KLoadedMapDocument loaded = loadMapDocument(*m_view->control(), file, error);
    // On failure the layer list, m_path and the modified flag are left alone; the list is rebuilt
    // only after a successful load.
    if (!loaded.loaded) {
        if (why) {
            *why = tr("Cannot open %1: %2")
                       .arg(path, errors.text(QString::fromLocal8Bit(error.c_str())));
        }
        return false;
    }
    m_layerList->ResetTree();
    const KMap* map = m_view->control()->getMap();
    std::vector<KLayer*> layers;
    for (int i = 0; map && i < int(map->getLayerCount()); ++i) layers.push_back(map->getLayer(i));
    m_layerList->AddLayerItems(layers);
    // Layers that could not be reopened are held apart by the map, and get entries in the list
    // after the loaded ones.
    for (int i = 0; map && i < int(map->getUnavailableLayerCount()); ++i) {
        m_layerList->AddUnavailableItem(map->getUnavailableLayer(i));
    }
    m_view->redraw();
    m_path = QString::fromLocal8Bit(file.c_str());
    setModified(false);
    // A successful open can still fill why: with 5 entries and 2 skipped it reads "2 of the 5
    // layers of ...". Callers must therefore go by the return value and not by whether why is
    // empty. The file name is inserted last so that a percent sign in it is not taken for a
    // placeholder.
    if (why) {
        why->clear();
        if (loaded.skipped > 0) {
            *why = tr("%1 of the %2 layers of %3 could not be reopened")
                       .arg(loaded.skipped)
                       .arg(loaded.entries)
                       .arg(QFileInfo(path).fileName());
        }
    }
    return true;
}

bool CCorvaneDoc::OnSaveDocument(const QString& path, QString* why) {
    const std::string file = absolutePath(path.toLocal8Bit().toStdString());
    CEngineErrors errors;
    std::string error;
    // The map's coordinate system goes beside the document, wherever it is
    // saved, so the copy reopens in the same system.
    if (!KSaveMapDocument(*m_view->control(), file, error)) {
        if (why) {
            const QString reason = error.empty() ? tr("the file cannot be written")
                                                 : QString::fromLocal8Bit(error.c_str());
            *why = tr("Cannot save %1: %2").arg(path, errors.text(reason));
        }
        return false;
    }
    // The document takes on the path it was saved to, so saving under another name moves later
    // work to that file. After a failure the old path and the modified flag remain.
    m_path = QString::fromLocal8Bit(file.c_str());
    setModified(false);
    return true;
}

// ---- Add Data ----

bool CCorvaneDoc::addDataFile(const QString& path, QString* why) {
    CEngineErrors errors;
    std::string error;
    const KOpenedDataFile opened = openDataFile(path.toLocal8Bit().toStdString(), error);
    // A file that cannot be opened and one whose data set yields no layer both end as a null
    // layer, and are reported together below.
    KRef<KLayer> layer(opened.dataSet ? opened.dataSet->createLayer() : nullptr);
    if (!layer) {
        if (why) {
            // Our own reason first, then what the engine said about it.
            QString reason = error.empty() ? tr("no layer can be made of it")
                                           : QString::fromLocal8Bit(error.c_str());
            if (!errors.messages().isEmpty()) reason += QStringLiteral(" (%1)").arg(errors.text());
            *why = tr("Cannot add %1: %2").arg(QFileInfo(path).fileName(), reason);
        }
        return false;
    }
    // The fill is set before the layer joins the map, so it is never drawn without it.
    // setFirstView comes after joining and skips the new layer when looking for others, and the
    // redraw follows once the bounds are final.
    giveRandomFill(layer.get());
    KMap* map = m_view->control()->getMap();
    map->addLayer(layer.get());
    m_layerList->AddLayerItem(layer.get());
    setFirstView(layer.get());
    m_view->redraw();
    setModified();
    if (why) why->clear();
    return true;
}

// Moves the view to the new layer only if no other layer in the map has a usable extent, so adding
// data later does not disturb the user's view. A layer without an extent neither sets the view nor
// counts as an earlier one.
void CCorvaneDoc::setFirstView(KLayer* layer) {
    if (!hasExtent(layer)) return;
    const KMap* map = m_view->control()->getMap();
    for (int i = 0; i < int(map->getLayerCount()); ++i) {
        const KLayer* other = map->getLayer(i);
        if (other != layer && hasExtent(other)) return;
    }
    KRect extent = layer->getEnvelope();
    // A single point, or a line along an axis, has no scale of its own: show
    // it with a margin of its own size, or of one map unit.
    const double margin =
        std::max({extent.m_right - extent.m_left, extent.m_top - extent.m_bottom, 1.0}) / 2;
    // The margin is half the longer side, or half a unit when both sides are shorter than one. A
    // point at (10, 20) is shown as 9.5 to 10.5 by 19.5 to 20.5; a level line from 0 to 8 at
    // height 5 gets a margin of 4 and is shown as -4 to 12 by 1 to 9. Extents with both width and
    // height are used as they are.
    if (extent.m_right - extent.m_left <= 0 || extent.m_top - extent.m_bottom <= 0) {
        extent = KRect(extent.m_left - margin, extent.m_top + margin, extent.m_right + margin,
                       extent.m_bottom - margin);
    }
    m_view->control()->setMapBounds(extent);
}

void CCorvaneDoc::giveRandomFill(KLayer* layer) {
    if (layer->getType() != KLT_Feature) return;
    auto* features = static_cast<KFeatureLayer*>(layer);
    if (features->getGeometryType() != KLG_Polygon) return;
    // A layer whose file says how it looks keeps that look.
    if (features->isStyledByData()) return;
    // The cast is unchecked and relies on the layer still having a simple render, as addDataFile
    // expects of a layer just created. Do not call this for a layer that may have been given
    // another kind of render.
    auto* render = static_cast<KFeatureRenderSimple*>(features->getRender());
    kcp_paint* paint = render ? render->getPaint() : nullptr;
    if (!paint) return;
    KRef<kcp_brush> brush(new kcp_solidbrush(NextLayerFillColour()));
    paint->m_brush = brush;
}

// ---- Layer list commands ----

void CCorvaneDoc::OnLayerUp() {
    m_layerList->moveSelectedLayerUp();
}
void CCorvaneDoc::OnLayerDown() {
    m_layerList->moveSelectedLayerDown();
}
void CCorvaneDoc::OnLayerRemove() {
    m_layerList->removeSelectedLayer();
}

void CCorvaneDoc::OnZoomToLayer() {
    const KLayer* layer = m_layerList->selectedLayer();
    // hasExtent answers false for null, so nothing happens when no layer is selected.
    if (hasExtent(layer)) m_view->zoomToExtent(layer->getEnvelope());
}

void CCorvaneDoc::OnZoomFullExtent() {
    const KMap* map = m_view->control()->getMap();
    if (!map) return;
    bool any = false;
    KRect all;
    for (int i = 0; i < int(map->getLayerCount()); ++i) {
        if (!hasExtent(map->getLayer(i))) continue;
        const KRect extent = map->getLayer(i)->getEnvelope();
        // The first usable extent starts the union, so the values of a default KRect never enter
        // it. Layers without a usable extent are skipped, and if none has one the view stays where
        // it is.
        if (!any) {
            all = extent;
            any = true;
            continue;
        }
        KIncludeRect(all, extent);
    }
    if (any) m_view->zoomToExtent(all);
}
