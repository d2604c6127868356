#include "shell/layer_list.h"

#include <QFileInfo>

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/symbol_editing.h"
#include "common/symbol_preview.h"
#include "kcp/kdata.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "symbols/kcp_paint.h"

namespace {

enum FixedSlot { kRootImage = 0, kVisibleImage = 1, kHiddenImage = 2, kFirstLegendSlot = 3 };
constexpr int kPreviewSize = 16;
constexpr int kItemHeight = 20;

QPixmap resourceImage(const char* name) {
    return QPixmap(QString::fromLatin1(":/icons/%1.xpm").arg(QLatin1String(name)));
}

KFeatureLayer* featureLayer(KLayer* layer) {
    return layer && layer->getType() == KLT_Feature ? static_cast<KFeatureLayer*>(layer)
                                                     : nullptr;
}

QString layerName(const KLayer* layer) {
    const char* name = layer->getName();
    return name ? QString::fromLocal8Bit(name) : QString();
}

}  // namespace

QString FormatLegendValue(const KData* value) {
    if (!value) return QString();
    char text[1024];
    switch (value->getType()) {
    case KDT_Integer:
        std::snprintf(text, sizeof text, "%d", static_cast<const KDataInt*>(value)->getValue());
        return QString::fromLatin1(text);
    case KDT_Double:
        std::snprintf(text, sizeof text, "%f", static_cast<const KDataDouble*>(value)->getValue());
        return QString::fromLatin1(text);
    case KDT_String: {
        // Texts of any length are shown whole.
        const char* string = static_cast<const KDataString*>(value)->getValue();
        return string ? QString::fromLocal8Bit(string) : QString();
    }
    default:
        return QString();
    }
}

CLayerList::CLayerList(CCorvaneView* view, QWidget* parent)
    : QWidget(parent),
      m_view(view),
      m_tree(new QTreeWidget(this)),
      m_images({resourceImage("layers"), resourceImage("layer-visible"),
                resourceImage("layer-hidden")}) {
    setObjectName(QStringLiteral("CLayerList"));
    m_tree->setObjectName(QStringLiteral("tree1002"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(kPreviewSize, kPreviewSize));
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setStyleSheet(
        QStringLiteral("QTreeWidget { background: white; } QTreeView::item { height: %1px; }")
            .arg(kItemHeight));
    m_tree->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    ResetTree();
}

CLayerList::~CLayerList() = default;

// ---- The tree ----

void CLayerList::ResetTree() {
    m_images.reset();
    m_tree->clear();
    auto* root = new CLayerTreeItem(std::make_unique<CLayerTreeRootNode>());
    root->setText(0, QStringLiteral("Layers"));
    setItemImage(root, kRootImage);
    m_tree->addTopLevelItem(root);
    root->setExpanded(true);
}

void CLayerList::AddLayerItem(KLayer* layer) {
    if (!layer) return;
    auto* item = new CLayerTreeItem(std::make_unique<CLayerTreeLayerNode>(layer));
    item->setText(0, layerName(layer));
    setItemImage(item, layer->m_visible ? kVisibleImage : kHiddenImage);
    // Layers come first, in map order, so that a layer's place among the
    // items is its place in the map; unavailable entries follow them.
    rootItem()->insertChild(layerItemCount(), item);
    rootItem()->setExpanded(true);
    m_tree->setCurrentItem(item);
    RebuildLegend();
}

void CLayerList::AddUnavailableItem(KUnavailableLayer* entry) {
    if (!entry) return;
    auto* item = new CLayerTreeItem(std::make_unique<CLayerTreeUnavailableNode>(entry));
    const QString path = QString::fromLocal8Bit(entry->getDataPath().c_str());
    QString name = QString::fromLocal8Bit(entry->getName().c_str());
    if (name.isEmpty()) name = QFileInfo(path).fileName();
    item->setText(0, QStringLiteral("%1 (unavailable)").arg(name));
    item->setToolTip(0, QStringLiteral("The data of this layer could not be reopened: %1\n"
                                       "The layer is kept and saved with the map.")
                            .arg(path.isEmpty() ? QStringLiteral("no data file named") : path));
    item->setForeground(0, QBrush(Qt::gray));
    setItemImage(item, kHiddenImage);
    rootItem()->addChild(item);
    rootItem()->setExpanded(true);
}

int CLayerList::layerItemCount() const {
    int count = 0;
    CLayerTreeItem* root = rootItem();
    for (int i = 0; root && i < root->childCount(); ++i) {
        const auto* child = static_cast<CLayerTreeItem*>(root->child(i));
        if (child->node()->GetNodeType() == LNT_Layer) ++count;
    }
    return count;
}

void CLayerList::RebuildLegend() {
    CLayerTreeItem* item = selectedItem();
    if (!item || item->node()->GetNodeType() != LNT_Layer) return;
    freeChildren(item);
    KLayer* layer = static_cast<CLayerTreeLayerNode*>(item->node())->m_layer;
    KFeatureLayer* features = featureLayer(layer);
    if (!features) return;
    KFeatureRender* render = features->getRender();
    if (!render) return;
    auto* simple = static_cast<KFeatureRenderSimple*>(render);
    addLegendItem(item, layer, render, -1, simple->getPaint(), QStringLiteral("default"));
    if (render->getType() == KFRT_Unique) {
        auto* unique = static_cast<KFeatureRenderUnique*>(render);
        for (int i = 0; i < int(unique->getEntryCount()); ++i) {
            addLegendItem(item, layer, render, i, unique->getPaintAt(i),
                          FormatLegendValue(unique->getValueAt(i)));
        }
    }
    item->setExpanded(true);
}

void CLayerList::RefreshLayerName() {
    CLayerTreeItem* item = selectedItem();
    if (!item || item->node()->GetNodeType() != LNT_Layer) return;
    item->setText(0, layerName(static_cast<CLayerTreeLayerNode*>(item->node())->m_layer));
}

void CLayerList::RefreshLayerIcon() {
    CLayerTreeItem* item = selectedItem();
    if (!item || item->node()->GetNodeType() != LNT_Layer) return;
    const KLayer* layer = static_cast<CLayerTreeLayerNode*>(item->node())->m_layer;
    setItemImage(item, layer->m_visible ? kVisibleImage : kHiddenImage);
}

void CLayerList::addLegendItem(CLayerTreeItem* parent, KLayer* layer, KFeatureRender* render,
                               int index, const kcp_paint* paint, const QString& text) {
    auto* item =
        new CLayerTreeItem(std::make_unique<CLayerTreeRenderNode>(layer, render, index));
    item->setText(0, text);
    const int geometryType = featureLayer(layer)->getGeometryType();
    setItemImage(item, m_images.allocate(previewOf(paint, geometryType)));
    parent->addChild(item);
}

QPixmap CLayerList::previewOf(const kcp_paint* paint, int geometryType) const {
    const KBitmapPtr bitmap(
        CreatePreviewForGeometry(paint, geometryType, kPreviewSize, kPreviewSize, 1, 1, 1, 1));
    if (!bitmap) return QPixmap();
    return QPixmap::fromImage(BitmapToImage(bitmap.get()));
}

// ---- The image list ----

void CLayerList::freeChildren(QTreeWidgetItem* item) {
    while (item->childCount() > 0) {
        auto* child = static_cast<CLayerTreeItem*>(item->child(0));
        m_images.free(child->m_image);
        delete child;
    }
}

void CLayerList::setItemImage(CLayerTreeItem* item, int slot) {
    item->m_image = slot;
    if (m_images.isSlot(slot)) item->setIcon(0, QIcon(m_images.image(slot)));
}

QImage CLayerList::imageAt(int slot) const { return m_images.image(slot).toImage(); }

// ---- Selection ----

CLayerTreeItem* CLayerList::rootItem() const {
    return static_cast<CLayerTreeItem*>(m_tree->topLevelItem(0));
}

CLayerTreeItem* CLayerList::selectedItem() const {
    return static_cast<CLayerTreeItem*>(m_tree->currentItem());
}

CLayerTreeNode* CLayerList::selectedNode() const {
    CLayerTreeItem* item = selectedItem();
    return item ? item->node() : nullptr;
}

KLayer* CLayerList::selectedLayer() const {
    const CLayerTreeNode* node = selectedNode();
    if (!node) return nullptr;
    if (node->GetNodeType() == LNT_Layer) {
        return static_cast<const CLayerTreeLayerNode*>(node)->m_layer;
    }
    if (node->GetNodeType() == LNT_Render) {
        return static_cast<const CLayerTreeRenderNode*>(node)->m_layer;
    }
    return nullptr;
}

int CLayerList::layerIndexInMap(KLayer* layer) const {
    const KMap* map = m_view->control()->getMap();
    if (!map) return -1;
    for (int n = 0; n < int(map->getLayerCount()); ++n) {
        if (map->getLayer(n) == layer) return n;
    }
    return -1;
}

// ---- Commands ----

void CLayerList::moveSelectedLayerUp() { moveSelectedLayer(-1); }
void CLayerList::moveSelectedLayerDown() { moveSelectedLayer(+1); }

void CLayerList::moveSelectedLayer(int step) {
    CLayerTreeItem* item = selectedItem();
    if (!item || item->node()->GetNodeType() != LNT_Layer) return;
    QTreeWidgetItem* parent = item->parent();
    const int position = parent->indexOfChild(item);
    if (position + step < 0 || position + step >= layerItemCount()) return;
    const int n = layerIndexInMap(static_cast<CLayerTreeLayerNode*>(item->node())->m_layer);
    KMap* map = m_view->control()->getMap();
    if (n < 0 || !map->moveLayer(n, n + step)) return;
    // The item moves with its legend; the legend's pictures keep their slots.
    const bool expanded = item->isExpanded();
    parent->takeChild(position);
    parent->insertChild(position + step, item);
    item->setExpanded(expanded);
    m_tree->setCurrentItem(item);
    redrawMap();
}

void CLayerList::removeSelectedLayer() {
    CLayerTreeItem* item = selectedItem();
    if (item && item->node()->GetNodeType() == LNT_Unavailable) {
        removeUnavailableEntry(item);
        return;
    }
    if (!item || item->node()->GetNodeType() != LNT_Layer) return;
    const int n = layerIndexInMap(static_cast<CLayerTreeLayerNode*>(item->node())->m_layer);
    freeChildren(item);
    delete item;
    if (n >= 0) m_view->control()->getMap()->removeLayer(n);
    redrawMap();
}

// The entry leaves the map's list too: the map is saved without it.
void CLayerList::removeUnavailableEntry(CLayerTreeItem* item) {
    const KUnavailableLayer* entry =
        static_cast<CLayerTreeUnavailableNode*>(item->node())->m_entry.get();
    KMap* map = m_view->control()->getMap();
    for (int i = 0; map && i < int(map->getUnavailableLayerCount()); ++i) {
        if (map->getUnavailableLayer(i) == entry) {
            map->removeUnavailableLayer(i);
            break;
        }
    }
    delete item;
}

kcp_paint* CLayerList::legendPaint(QTreeWidgetItem* item) const {
    auto* legend = static_cast<CLayerTreeItem*>(item);
    if (!legend || legend->node()->GetNodeType() != LNT_Render) return nullptr;
    const auto* node = static_cast<const CLayerTreeRenderNode*>(legend->node());
    if (node->m_index < 0 || node->m_render->getType() != KFRT_Unique) {
        return static_cast<KFeatureRenderSimple*>(node->m_render)->getPaint();
    }
    return static_cast<KFeatureRenderUnique*>(node->m_render)->getPaintAt(node->m_index);
}

void CLayerList::applyLegendPaint(QTreeWidgetItem* item, const kcp_paint& paint) {
    auto* legend = static_cast<CLayerTreeItem*>(item);
    if (!legend || legend->node()->GetNodeType() != LNT_Render) return;
    const auto* node = static_cast<const CLayerTreeRenderNode*>(legend->node());
    KRef<kcp_paint> replaced;
    if (node->m_index < 0 || node->m_render->getType() != KFRT_Unique) {
        replaced = KRef<kcp_paint>(
            static_cast<KFeatureRenderSimple*>(node->m_render)->setPaint(&paint));
    } else {
        replaced = KRef<kcp_paint>(
            static_cast<KFeatureRenderUnique*>(node->m_render)->setPaintAt(&paint, node->m_index));
    }
    // The new preview takes the item's own slot.
    const int slot = legend->m_image;
    if (slot >= kFirstLegendSlot && m_images.isSlot(slot)) {
        m_images.replace(slot, previewOf(&paint, featureLayer(node->m_layer)->getGeometryType()));
        setItemImage(legend, slot);
    }
    redrawMap();
}

void CLayerList::toggleVisibility(CLayerTreeItem* item) {
    KLayer* layer = static_cast<CLayerTreeLayerNode*>(item->node())->m_layer;
    layer->m_visible = layer->m_visible ? 0 : 1;
    setItemImage(item, layer->m_visible ? kVisibleImage : kHiddenImage);
    redrawMap();
}

void CLayerList::openLegendEditor(CLayerTreeItem* item) {
    m_tree->setCurrentItem(item);
    const kcp_paint* current = legendPaint(item);
    if (!current) return;
    const auto* node = static_cast<const CLayerTreeRenderNode*>(item->node());
    KRef<kcp_paint> edited(new kcp_paint(*current));
    if (EditSymbol(this, *edited, featureLayer(node->m_layer)->getGeometryType(), true)) {
        applyLegendPaint(item, *edited);
    }
}

void CLayerList::redrawMap() { m_view->redraw(); }

// ---- Mouse ----

QRect CLayerList::iconRect(QTreeWidgetItem* item) const {
    QStyleOptionViewItem option;
    option.initFrom(m_tree);
    option.rect = m_tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.decorationSize = m_tree->iconSize();
    option.icon = item->icon(0);
    option.text = item->text(0);
    option.showDecorationSelected = true;
    return m_tree->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, m_tree);
}

void CLayerList::clickAt(const QPoint& position) {
    auto* item = static_cast<CLayerTreeItem*>(m_tree->itemAt(position));
    if (!item) return;
    switch (item->node()->GetNodeType()) {
    case LNT_Layer:
        // Only a click on the picture switches the layer on or off.
        if (iconRect(item).contains(position)) toggleVisibility(item);
        break;
    case LNT_Render:
        openLegendEditor(item);
        break;
    default:
        break;
    }
}

void CLayerList::rightClickAt(const QPoint& position, const QPoint& globalPosition) {
    auto* item = static_cast<CLayerTreeItem*>(m_tree->itemAt(position));
    if (!item) return;
    m_tree->setCurrentItem(item);
    delete m_menu;
    m_menu = nullptr;
    auto add = [this](int id, const char* text) {
        QAction* action = m_menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
    };
    const int type = item->node()->GetNodeType();
    const KLayer* layer = selectedLayer();
    if (type == LNT_Layer && layer->getType() == KLT_Feature) {
        m_menu = new QMenu(QStringLiteral("layerlist_featurelayer"), this);
        add(ID_OPEN_ATTRIBUTES, "Open Attributes Table");
        m_menu->addSeparator();
        add(ID_LAYER_UP, "Up");
        add(ID_LAYER_DOWN, "Down");
        m_menu->addSeparator();
        add(ID_LAYER_REMOVE, "Remove");
        m_menu->addSeparator();
        add(ID_LAYER_PROPERTIES, "Properties");
        m_menu->addSeparator();
        add(ID_ZOOM_TO_LAYER, "Zoom to Layer");
    } else if (type == LNT_Layer) {
        m_menu = new QMenu(QStringLiteral("layerlist_rasterlayer"), this);
        add(ID_ZOOM_TO_LAYER, "Zoom to Layer");
    } else if (type == LNT_Root) {
        m_menu = new QMenu(QStringLiteral("layerlist_layers"), this);
        add(ID_MAP_PROPERTIES, "Properties");
    } else if (type == LNT_Unavailable) {
        m_menu = new QMenu(QStringLiteral("layerlist_unavailable"), this);
        add(ID_LAYER_REMOVE, "Remove");
    }
    if (m_menu) {
        m_menu->setObjectName(m_menu->title());
        m_menu->popup(globalPosition);
    }
}

bool CLayerList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_tree->viewport()) return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress) {
        return QWidget::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A left click acts once the tree has taken its press (selection,
    // expanding); a right click shows its menu at the press.
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        clickAt(mouse->position().toPoint());
    } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        rightClickAt(mouse->position().toPoint(), mouse->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
