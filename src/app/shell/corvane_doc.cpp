#include "shell/corvane_doc.h"

#include <QFileInfo>

#include <cstdlib>
#include <ctime>

#include "common/engine_errors.h"
#include "data/data_set.h"
#include "document/map_document_loading.h"
#include "document/open_data_file.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/simple_render.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "symbols/kcp_paint.h"

namespace {

// The extent of the layer when it has area or is a point (min <= max).
bool isUsableExtent(const KRect& r) {
    return r.m_left <= r.m_right && r.m_bottom <= r.m_top;
}

}  // namespace

CCorvaneDoc::CCorvaneDoc(CCorvaneView* view, CLayerList* layerList, QWidget* window)
    : QObject(window), m_view(view), m_layerList(layerList), m_window(window) {}

QString CCorvaneDoc::title() const {
    const QString name = m_path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_path).fileName();
    return name + QStringLiteral(" - Corvane");
}

QString CCorvaneDoc::addDataFilter() {
    static const char* const kTypes[] = {"shp", "kvr", "gsf", "tif", "img", "png", "tab", "dxf"};
    QStringList filters;
    for (const char* type : kTypes) {
        filters << QStringLiteral("%1 file (*.%1)").arg(QLatin1String(type));
    }
    return filters.join(QStringLiteral(";;"));
}

// ---- New, Open, Save ----

bool CCorvaneDoc::OnNewDocument() {
    m_layerList->ResetTree();
    m_view->newMap();
    m_path.clear();
    return true;
}

bool CCorvaneDoc::OnOpenDocument(const QString& path, QString* why) {
    const std::string file = absolutePath(path.toLocal8Bit().toStdString());
    CEngineErrors errors;
    std::string error;
    const KLoadedMapDocument loaded = loadMapDocument(*m_view->control(), file, error);
    if (!loaded.loaded) {
        if (why) {
            *why = QStringLiteral("Cannot open %1: %2")
                       .arg(path, errors.text(QString::fromLocal8Bit(error.c_str())));
        }
        return false;
    }
    m_layerList->ResetTree();
    const KMap* map = m_view->control()->getMap();
    for (int i = 0; map && i < int(map->getLayerCount()); ++i) {
        m_layerList->AddLayerItem(map->getLayer(i));
    }
    for (int i = 0; map && i < int(map->getUnavailableLayerCount()); ++i) {
        m_layerList->AddUnavailableItem(map->getUnavailableLayer(i));
    }
    m_view->redraw();
    m_path = QString::fromLocal8Bit(file.c_str());
    if (why) {
        why->clear();
        if (loaded.skipped > 0) {
            *why = QStringLiteral("%1 of the %2 layers of %3 could not be reopened")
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
    if (!m_view->control()->toCVDOC(file.c_str())) {
        if (why) {
            *why = QStringLiteral("Cannot save %1: %2")
                       .arg(path, errors.text(QStringLiteral("the file cannot be written")));
        }
        return false;
    }
    m_path = QString::fromLocal8Bit(file.c_str());
    return true;
}

// ---- Add Data ----

bool CCorvaneDoc::addDataFile(const QString& path, QString* why) {
    CEngineErrors errors;
    std::string error;
    const KOpenedDataFile opened = openDataFile(path.toLocal8Bit().toStdString(), error);
    KRef<KLayer> layer(opened.dataSet ? opened.dataSet->createLayer() : nullptr);
    if (!layer) {
        if (why) {
            // Our own reason first, then what the engine said about it.
            QString reason = error.empty() ? QStringLiteral("no layer can be made of it")
                                           : QString::fromLocal8Bit(error.c_str());
            if (!errors.messages().isEmpty()) reason += QStringLiteral(" (%1)").arg(errors.text());
            *why = QStringLiteral("Cannot add %1: %2").arg(QFileInfo(path).fileName(), reason);
        }
        return false;
    }
    giveRandomFill(layer.get());
    KMap* map = m_view->control()->getMap();
    map->addLayer(layer.get());
    m_layerList->AddLayerItem(layer.get());
    if (map->getLayerCount() == 1) {
        const KRect extent = layer->getEnvelope();
        if (isUsableExtent(extent)) m_view->control()->setMapBounds(extent);
    }
    m_view->redraw();
    if (why) why->clear();
    return true;
}

void CCorvaneDoc::giveRandomFill(KLayer* layer) {
    if (layer->getType() != KLT_Feature) return;
    auto* features = static_cast<KFeatureLayer*>(layer);
    if (features->getGeometryType() != KLG_Polygon) return;
    auto* render = static_cast<KFeatureRenderSimple*>(features->getRender());
    kcp_paint* paint = render ? render->getPaint() : nullptr;
    if (!paint) return;
    // Seeded from the clock at every addition: layers added within the same
    // second share their colour.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const unsigned r1 = unsigned(std::rand()) % 256;
    const unsigned r2 = unsigned(std::rand()) % 256;
    const unsigned r3 = unsigned(std::rand()) % 256;
    KRef<kcp_brush> brush(new kcp_solidbrush(0xff000000u | (r1 << 16) | (r2 << 8) | r3));
    paint->m_brush = brush;
}

// ---- Layer list commands ----

void CCorvaneDoc::OnLayerUp() { m_layerList->moveSelectedLayerUp(); }
void CCorvaneDoc::OnLayerDown() { m_layerList->moveSelectedLayerDown(); }
void CCorvaneDoc::OnLayerRemove() { m_layerList->removeSelectedLayer(); }

void CCorvaneDoc::OnZoomToLayer() {
    if (const KLayer* layer = m_layerList->selectedLayer()) {
        m_view->zoomToExtent(layer->getEnvelope());
    }
}

void CCorvaneDoc::OnZoomFullExtent() {
    const KMap* map = m_view->control()->getMap();
    if (!map) return;
    bool any = false;
    KRect all;
    for (int i = 0; i < int(map->getLayerCount()); ++i) {
        const KRect extent = map->getLayer(i)->getEnvelope();
        if (!isUsableExtent(extent)) continue;
        if (!any) {
            all = extent;
            any = true;
            continue;
        }
        all.m_left = std::min(all.m_left, extent.m_left);
        all.m_bottom = std::min(all.m_bottom, extent.m_bottom);
        all.m_right = std::max(all.m_right, extent.m_right);
        all.m_top = std::max(all.m_top, extent.m_top);
    }
    if (any) m_view->zoomToExtent(all);
}
