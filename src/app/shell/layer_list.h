#pragma once
// CLayerList: the tree of the map's layers in the dock panel. The root
// "Layers" holds one item per layer in map order (the first drawn at the
// top); under each feature layer its legend, one item per symbol of its
// render with a 16x16 preview; under a raster layer one item that tells how
// its bands are shown.
//
// Besides the context menus, the keyboard and the mouse edit the map: Delete
// removes the selected layer after asking, F2 renames it in place, and a
// layer item dragged to another place among the layers moves its layer
// there in the map. Every change the list makes to the map is announced by
// mapChanged. User-interface thread only.
//
// The pictures live in an image list: slots 0 to 2 are the root, a visible
// and a hidden layer; legend previews take the lowest free slot from 3 on,
// and a removed legend frees its slot for the next preview.

#include <QPixmap>
#include <QWidget>

#include <vector>

#include "common/slot_image_list.h"
#include "shell/layer_tree_nodes.h"

class CCorvaneView;
class KLayer;
class KUnavailableLayer;
class QMenu;
class QTreeWidget;
class kcp_paint;

class CLayerList : public QWidget {
    Q_OBJECT

public:
    CLayerList(CCorvaneView* view, QWidget* parent = nullptr);
    ~CLayerList() override;

    // Empties the tree and the legend slots, leaving only the root.
    void ResetTree();
    // Appends the layer's item under the root, selects it, builds its legend.
    void AddLayerItem(KLayer* layer);
    // Appends the items of many layers at once (a document's), selecting
    // the last; the same tree as AddLayerItem for each, in linear time.
    void AddLayerItems(const std::vector<KLayer*>& layers);
    // Lists a layer of the document whose data could not be reopened.
    void AddUnavailableItem(KUnavailableLayer* entry);
    // Rebuilds the legend of the selected layer item from its render.
    void RebuildLegend();
    // Sets the selected layer item's text to its layer's name.
    void RefreshLayerName();
    // Sets the selected layer item's picture from its layer's visibility.
    void RefreshLayerIcon();

    // The commands of the context menus, on the selected item.
    void moveSelectedLayerUp();
    void moveSelectedLayerDown();
    void removeSelectedLayer();
    // Asks whether to remove the selected layer (or unavailable entry) and
    // removes it on Yes; what the Delete key does.
    void askToRemoveSelectedLayer();
    // The selected item's layer (a layer item's or a legend item's), or none.
    KLayer* selectedLayer() const;
    CLayerTreeNode* selectedNode() const;

    // Gives the edited paint of a legend item to its render, renews the
    // item's preview and redraws the map.
    void applyLegendPaint(QTreeWidgetItem* item, const kcp_paint& paint);
    // The paint a legend item shows (the render keeps it), or none.
    kcp_paint* legendPaint(QTreeWidgetItem* item) const;

    QTreeWidget* tree() const { return m_tree; }
    // Where a tree item's picture is, in the tree's viewport.
    QRect iconRect(QTreeWidgetItem* item) const;
    // The slot map and the image list, as the legend uses them.
    const std::vector<bool>& slotMap() const { return m_images.slotMap(); }
    int imageCount() const { return m_images.count(); }
    QImage imageAt(int slot) const;
    // The context menu shown last (kept until the next right-click).
    QMenu* contextMenu() const { return m_menu; }

    // Clicks on the tree, as the mouse delivers them (viewport positions).
    void clickAt(const QPoint& position);
    void rightClickAt(const QPoint& position, const QPoint& globalPosition);

    // A layer item dropped at a viewport position, as the drag of the tree
    // delivers it: the layer at that row under the root moves to the place
    // among the layers that the position shows. False when the drop is
    // refused (not a layer, or on a legend).
    bool dropLayerAt(int row, const QPoint& position);
    // Where among the root's children a drop at the position puts a layer
    // (the row it goes before), or -1 where nothing may be dropped.
    int dropRowAt(const QPoint& position) const;

signals:
    // A context-menu command chosen; the frame routes it to the document.
    void command(int id);
    // The list changed the map: a visibility, the order, a removal, a name
    // or a legend symbol. Selecting and expanding items are no changes.
    void mapChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CLayerTreeItem* rootItem() const;
    CLayerTreeItem* selectedItem() const;
    // Finds the layer item of a layer.
    int layerIndexInMap(KLayer* layer) const;
    void setItemImage(CLayerTreeItem* item, int slot);
    void freeChildren(QTreeWidgetItem* item);
    // Builds the legend under a layer item from its layer's render.
    void buildLegend(CLayerTreeItem* item);
    void addLegendItem(CLayerTreeItem* parent, KLayer* layer, KFeatureRender* render, int index,
                       const kcp_paint* paint, const QString& text);
    void addRasterLegendItem(CLayerTreeItem* parent, KLayer* layer);
    QPixmap previewOf(const kcp_paint* paint, int geometryType) const;
    void moveSelectedLayer(int step);
    // Moves a layer item to the row among the layers, and its layer to the
    // same place in the map; false when the map refuses.
    bool moveLayerItem(CLayerTreeItem* item, int row);
    // A layer item's text edited in place becomes its layer's name.
    void renameFromItem(QTreeWidgetItem* changed, int column);
    // The number of layer items (they come before the unavailable ones).
    int layerItemCount() const;
    void removeUnavailableEntry(CLayerTreeItem* item);
    void toggleVisibility(CLayerTreeItem* item);
    void openLegendEditor(CLayerTreeItem* item);
    void redrawMap();

    CCorvaneView* m_view;
    QTreeWidget* m_tree;
    CSlotImageList m_images;
    QMenu* m_menu = nullptr;
};

// A unique value's legend text, formatted by its type.
class KData;
QString FormatLegendValue(const KData* value);
