#include "shell/layer_list.h"

#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

#include "common/symbol_editing.h"
#include "common/symbol_preview.h"
#include "common/user_messages.h"
#include "data/raster_data_set.h"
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

// Names longer than this are shortened in the list (the layer keeps its
// whole name): laying out a text of megabytes takes the tree many seconds.
constexpr int kLongestShownName = 200;

QString layerName(const KLayer* layer) {
    const char* name = layer->getName();
    if (!name) return QString();
    const QString whole = QString::fromLocal8Bit(name);
    if (whole.size() <= kLongestShownName) return whole;
    return whole.left(kLongestShownName - 1) + QChar(0x2026);
}

int nodeType(const QTreeWidgetItem* item) {
    return static_cast<const CLayerTreeItem*>(item)->node()->GetNodeType();
}

KLayer* itemLayer(const QTreeWidgetItem* item) {
    const CLayerTreeNode* node = static_cast<const CLayerTreeItem*>(item)->node();
    return static_cast<const CLayerTreeLayerNode*>(node)->m_layer;
}

QString unavailableName(const KUnavailableLayer* entry) {
    const QString name = QString::fromLocal8Bit(entry->getName().c_str());
    if (!name.isEmpty()) return name;
    return QFileInfo(QString::fromLocal8Bit(entry->getDataPath().c_str())).fileName();
}

// What an item may do in the tree: only layer items are renamed and
// dragged, and only the root takes them, between its children.
constexpr Qt::ItemFlags kItemFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
constexpr Qt::ItemFlags kLayerFlags = kItemFlags | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
constexpr Qt::ItemFlags kRootFlags = kItemFlags | Qt::ItemIsDropEnabled;

// The picture of a raster's legend: a grey ramp for one band, red, green
// and blue stripes for a colour picture, on white with the legend's insets.
QPixmap rasterPreview(int bands) {
    QImage image(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int inner = kPreviewSize - 2;
    for (int x = 0; x < inner; ++x) {
        QColor colour;
        if (bands >= 3) {
            const QColor stripes[] = {Qt::red, Qt::green, Qt::blue};
            colour = stripes[x * 3 / inner];
        } else {
            const int grey = 255 * x / (inner - 1);
            colour = QColor(grey, grey, grey);
        }
        for (int y = 0; y < inner; ++y) image.setPixelColor(x + 1, y + 1, colour);
    }
    return QPixmap::fromImage(image);
}

// The MIME type a dragged layer item travels as: the id of the list it
// left and its row under the root. Drops of another list's item (another
// window of the program) are refused.
const QString kLayerMimeType = QStringLiteral("application/x-corvane-layer-item");

// The tree of the list: drags carry one layer item, and a drop hands the
// item's row and the position to the list, which moves the layer.
class CLayerTreeWidget : public QTreeWidget {
public:
    explicit CLayerTreeWidget(CLayerList* list)
        : QTreeWidget(list), m_list(list), m_id(QUuid::createUuid().toByteArray()) {}

protected:
    QStringList mimeTypes() const override { return {kLayerMimeType}; }

    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        if (items.size() != 1 || nodeType(items[0]) != LNT_Layer) return nullptr;
        const int row = items[0]->parent()->indexOfChild(items[0]);
        auto* data = new QMimeData;
        data->setData(kLayerMimeType, m_id + ' ' + QByteArray::number(row));
        return data;
    }

    // The drag is started here rather than by the base class, which would
    // delete the dragged rows once they were moved.
    void startDrag(Qt::DropActions) override {
        QTreeWidgetItem* item = currentItem();
        if (!item || !(item->flags() & Qt::ItemIsDragEnabled)) return;
        QMimeData* data = mimeData({item});
        if (!data) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(item->icon(0).pixmap(kPreviewSize, kPreviewSize));
        drag->exec(Qt::MoveAction);
    }

    // Only this list's layer items are taken; other drags (files dropped on
    // the window) go on to the frame.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (draggedRow(event->mimeData()) < 0) {
            event->ignore();
            return;
        }
        QTreeWidget::dragEnterEvent(event);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        if (draggedRow(event->mimeData()) < 0) {
            event->ignore();
            return;
        }
        // The base scrolls and places the drop indicator.
        QTreeWidget::dragMoveEvent(event);
        if (m_list->dropRowAt(event->position().toPoint()) < 0) {
            event->ignore();
        } else {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        }
    }

    void dropEvent(QDropEvent* event) override {
        const int row = draggedRow(event->mimeData());
        const QPoint at = event->position().toPoint();
        if (row >= 0 && m_list->dropLayerAt(row, at)) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
    }

private:
    // The row of the item the data carries, or -1 for data of another list.
    int draggedRow(const QMimeData* data) const {
        if (!data) return -1;
        const QList<QByteArray> parts = data->data(kLayerMimeType).split(' ');
        bool number = false;
        const int row = parts.size() == 2 && parts[0] == m_id ? parts[1].toInt(&number) : -1;
        return number ? row : -1;
    }

    CLayerList* m_list;
    QByteArray m_id;
};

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
      m_tree(new CLayerTreeWidget(this)),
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
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemChanged, this, &CLayerList::renameFromItem);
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
    // Layers go between the root's children, never to the top level.
    m_tree->invisibleRootItem()->setFlags(kItemFlags);
    auto* root = new CLayerTreeItem(std::make_unique<CLayerTreeRootNode>());
    root->setFlags(kRootFlags);
    root->setText(0, tr("Layers"));
    setItemImage(root, kRootImage);
    m_tree->addTopLevelItem(root);
    root->setExpanded(true);
}

void CLayerList::AddLayerItem(KLayer* layer) {
    if (!layer) return;
    auto* item = new CLayerTreeItem(std::make_unique<CLayerTreeLayerNode>(layer));
    item->setFlags(kLayerFlags);
    item->setText(0, layerName(layer));
    setItemImage(item, layer->m_visible ? kVisibleImage : kHiddenImage);
    // Layers come first, in map order, so that a layer's place among the
    // items is its place in the map; unavailable entries follow them.
    rootItem()->insertChild(layerItemCount(), item);
    rootItem()->setExpanded(true);
    buildLegend(item);
    m_tree->setCurrentItem(item);
}

void CLayerList::AddLayerItems(const std::vector<KLayer*>& layers) {
    // Selecting each new item would lay the whole tree out again for every
    // layer (the tree scrolls to its current item): a document of a few
    // thousand layers would take minutes. The last one is selected once.
    const bool updates = m_tree->updatesEnabled();
    m_tree->setUpdatesEnabled(false);
    CLayerTreeItem* last = nullptr;
    int at = layerItemCount();
    for (KLayer* layer : layers) {
        if (!layer) continue;
        last = new CLayerTreeItem(std::make_unique<CLayerTreeLayerNode>(layer));
        last->setFlags(kLayerFlags);
        last->setText(0, layerName(layer));
        setItemImage(last, layer->m_visible ? kVisibleImage : kHiddenImage);
        rootItem()->insertChild(at++, last);
        buildLegend(last);
    }
    rootItem()->setExpanded(true);
    if (last) m_tree->setCurrentItem(last);
    m_tree->setUpdatesEnabled(updates);
}

void CLayerList::AddUnavailableItem(KUnavailableLayer* entry) {
    if (!entry) return;
    auto* item = new CLayerTreeItem(std::make_unique<CLayerTreeUnavailableNode>(entry));
    const QString path = QString::fromLocal8Bit(entry->getDataPath().c_str());
    item->setFlags(kItemFlags);
    item->setText(0, tr("%1 (unavailable)").arg(unavailableName(entry)));
    item->setToolTip(0, tr("The data of this layer could not be reopened: %1\n"
                           "The layer is kept and saved with the map.")
                            .arg(path.isEmpty() ? tr("no data file named") : path));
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

void CLayerList::RebuildLegend() { buildLegend(selectedItem()); }

void CLayerList::buildLegend(CLayerTreeItem* item) {
    if (!item || item->node()->GetNodeType() != LNT_Layer) return;
    freeChildren(item);
    KLayer* layer = static_cast<CLayerTreeLayerNode*>(item->node())->m_layer;
    if (layer->getType() == KLT_Raster) {
        addRasterLegendItem(item, layer);
        item->setExpanded(true);
        return;
    }
    KFeatureLayer* features = featureLayer(layer);
    if (!features) return;
    KFeatureRender* render = features->getRender();
    if (!render) return;
    auto* simple = static_cast<KFeatureRenderSimple*>(render);
    addLegendItem(item, layer, render, -1, simple->getPaint(), tr("default"));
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
    item->setFlags(kItemFlags);
    item->setText(0, text);
    const int geometryType = featureLayer(layer)->getGeometryType();
    setItemImage(item, m_images.allocate(previewOf(paint, geometryType)));
    parent->addChild(item);
}

// One band is drawn as a grey picture, three or more as red, green and blue;
// a raster whose data is closed shows no legend.
void CLayerList::addRasterLegendItem(CLayerTreeItem* parent, KLayer* layer) {
    const auto* raster = dynamic_cast<const KRasterDataSet*>(layer->getDataSet());
    const int bands = raster ? raster->getBandCount() : 0;
    if (bands <= 0) return;
    QString text;
    if (bands == 1) {
        text = tr("Band 1");
    } else if (bands >= 3) {
        text = tr("RGB");
    } else {
        text = tr("%1 bands").arg(bands);
    }
    auto* item = new CLayerTreeItem(std::make_unique<CLayerTreeRasterLegendNode>(layer));
    item->setFlags(kItemFlags);
    item->setText(0, text);
    setItemImage(item, m_images.allocate(rasterPreview(bands)));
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
    if (node->GetNodeType() == LNT_RasterLegend) {
        return static_cast<const CLayerTreeRasterLegendNode*>(node)->m_layer;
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
    const int position = item->parent()->indexOfChild(item);
    if (position + step < 0 || position + step >= layerItemCount()) return;
    moveLayerItem(item, position + step);
}

// The tree lists the layers in the map's order, so a layer moves as many
// places in the map as its item moves among the layer items.
bool CLayerList::moveLayerItem(CLayerTreeItem* item, int row) {
    QTreeWidgetItem* parent = item->parent();
    const int position = parent->indexOfChild(item);
    const int n = layerIndexInMap(itemLayer(item));
    KMap* map = m_view->control()->getMap();
    if (n < 0 || !map->moveLayer(n, n + row - position)) return false;
    // The item moves with its legend; the legend's pictures keep their slots.
    const bool expanded = item->isExpanded();
    parent->takeChild(position);
    parent->insertChild(row, item);
    item->setExpanded(expanded);
    m_tree->setCurrentItem(item);
    redrawMap();
    emit mapChanged();
    return true;
}

bool CLayerList::dropLayerAt(int row, const QPoint& position) {
    CLayerTreeItem* root = rootItem();
    if (row < 0 || row >= root->childCount() || nodeType(root->child(row)) != LNT_Layer) {
        return false;
    }
    const int before = dropRowAt(position);
    if (before < 0) return false;
    // Taking the item out first shifts the rows after it up by one.
    const int target = before > row ? before - 1 : before;
    if (target == row) return true;
    return moveLayerItem(static_cast<CLayerTreeItem*>(root->child(row)), target);
}

// A drop on the upper half of a layer's row puts the layer before it, on
// the lower half after it; on the root, first; below the layers or on an
// unavailable entry, last among the layers. A legend is no place for it.
int CLayerList::dropRowAt(const QPoint& position) const {
    QTreeWidgetItem* target = m_tree->itemAt(position);
    if (!target) return layerItemCount();
    switch (nodeType(target)) {
    case LNT_Root:
        return 0;
    case LNT_Layer: {
        const int row = target->parent()->indexOfChild(target);
        return position.y() < m_tree->visualItemRect(target).center().y() ? row : row + 1;
    }
    case LNT_Unavailable:
        return layerItemCount();
    default:
        return -1;
    }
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
    emit mapChanged();
}

void CLayerList::askToRemoveSelectedLayer() {
    CLayerTreeItem* item = selectedItem();
    if (!item) return;
    QString name;
    if (item->node()->GetNodeType() == LNT_Layer) {
        name = layerName(itemLayer(item));
    } else if (item->node()->GetNodeType() == LNT_Unavailable) {
        name = unavailableName(
            static_cast<CLayerTreeUnavailableNode*>(item->node())->m_entry.get());
    } else {
        return;
    }
    const QString question = tr("Remove the layer %1 from the map?").arg(name);
    if (AskUser(this, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        removeSelectedLayer();
    }
}

// Only a layer item is editable, and only its text differing from its
// layer's name is an edit: setting the text or the picture from the layer
// changes the item too.
void CLayerList::renameFromItem(QTreeWidgetItem* changed, int column) {
    // Layer items are the root's children; the root and the tree's own
    // invisible root are not looked at.
    if (column != 0 || !changed || !changed->parent() || nodeType(changed) != LNT_Layer) return;
    KLayer* layer = itemLayer(changed);
    const QString current = layerName(layer);
    const QString edited = changed->text(0).trimmed();
    if (changed->text(0) == current) return;
    // A layer keeps a name: an empty one is refused.
    if (!edited.isEmpty() && edited != current) {
        layer->setName(edited.toLocal8Bit().constData());
        emit mapChanged();
    }
    changed->setText(0, layerName(layer));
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
    emit mapChanged();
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
    emit mapChanged();
}

void CLayerList::toggleVisibility(CLayerTreeItem* item) {
    KLayer* layer = static_cast<CLayerTreeLayerNode*>(item->node())->m_layer;
    layer->m_visible = layer->m_visible ? 0 : 1;
    setItemImage(item, layer->m_visible ? kVisibleImage : kHiddenImage);
    redrawMap();
    emit mapChanged();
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
    auto add = [this](int id, const QString& text) {
        QAction* action = m_menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
    };
    const int type = item->node()->GetNodeType();
    const KLayer* layer = selectedLayer();
    if (type == LNT_Layer) {
        // Raster layers have every command of a feature layer but the table.
        const bool features = layer->getType() == KLT_Feature;
        m_menu = new QMenu(features ? QStringLiteral("layerlist_featurelayer")
                                    : QStringLiteral("layerlist_rasterlayer"),
                           this);
        if (features) {
            add(ID_OPEN_ATTRIBUTES, tr("Open Attributes Table"));
            m_menu->addSeparator();
        }
        add(ID_LAYER_UP, tr("Up"));
        add(ID_LAYER_DOWN, tr("Down"));
        m_menu->addSeparator();
        add(ID_LAYER_REMOVE, tr("Remove"));
        m_menu->addSeparator();
        add(ID_LAYER_PROPERTIES, tr("Properties"));
        m_menu->addSeparator();
        add(ID_ZOOM_TO_LAYER, tr("Zoom to Layer"));
    } else if (type == LNT_Root) {
        m_menu = new QMenu(QStringLiteral("layerlist_layers"), this);
        add(ID_MAP_PROPERTIES, tr("Properties"));
    } else if (type == LNT_Unavailable) {
        m_menu = new QMenu(QStringLiteral("layerlist_unavailable"), this);
        add(ID_LAYER_REMOVE, tr("Remove"));
    }
    if (m_menu) {
        m_menu->setObjectName(m_menu->title());
        m_menu->popup(globalPosition);
    }
}

bool CLayerList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && !(key->modifiers() & ~Qt::KeypadModifier)) {
            askToRemoveSelectedLayer();
            return true;
        }
    }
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
