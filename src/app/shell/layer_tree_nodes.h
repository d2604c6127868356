#pragma once
// What each item of the layer list stands for: the root "Layers", a layer,
// one legend entry (a symbol of a feature layer's render, or how a raster
// layer's bands are shown), or a layer of the document whose data could not
// be reopened. The node belongs to its tree
// item and goes with it.

#include <QTreeWidgetItem>

#include <memory>

#include "kcp/kref.h"
#include "map/unavailable_layer.h"

class KFeatureRender;
class KLayer;

enum CLayerNodeType {
    LNT_Root = 0,
    LNT_Layer = 1,
    LNT_Render = 2,
    LNT_Unavailable = 3,
    LNT_RasterLegend = 4
};

class CLayerTreeNode {
public:
    virtual ~CLayerTreeNode() = default;
    virtual int GetNodeType() const = 0;
};

class CLayerTreeRootNode : public CLayerTreeNode {
public:
    int GetNodeType() const override { return LNT_Root; }
};

class CLayerTreeLayerNode : public CLayerTreeNode {
public:
    explicit CLayerTreeLayerNode(KLayer* layer) : m_layer(layer) {}
    int GetNodeType() const override { return LNT_Layer; }
    KLayer* m_layer;  // not owned: the map holds its layers
};

class CLayerTreeRenderNode : public CLayerTreeNode {
public:
    CLayerTreeRenderNode(KLayer* layer, KFeatureRender* render, int index)
        : m_layer(layer), m_render(render), m_index(index) {}
    int GetNodeType() const override { return LNT_Render; }
    KLayer* m_layer;
    KFeatureRender* m_render;
    // -1 for the render's default symbol, else the unique value's index.
    int m_index;
};

// The one legend entry of a raster layer; it has no symbol to edit.
class CLayerTreeRasterLegendNode : public CLayerTreeNode {
public:
    explicit CLayerTreeRasterLegendNode(KLayer* layer) : m_layer(layer) {}
    int GetNodeType() const override { return LNT_RasterLegend; }
    KLayer* m_layer;
};

// Listed after the layers, greyed: the map keeps the entry and saves it
// back; the user may remove it.
class CLayerTreeUnavailableNode : public CLayerTreeNode {
public:
    explicit CLayerTreeUnavailableNode(KUnavailableLayer* entry) : m_entry(entry) {}
    int GetNodeType() const override { return LNT_Unavailable; }
    KRef<KUnavailableLayer> m_entry;
};

// A tree item carrying its node and the image-list slot of its picture.
class CLayerTreeItem : public QTreeWidgetItem {
public:
    explicit CLayerTreeItem(std::unique_ptr<CLayerTreeNode> node) : m_node(std::move(node)) {}
    CLayerTreeNode* node() const { return m_node.get(); }
    int m_image = -1;

private:
    std::unique_ptr<CLayerTreeNode> m_node;
};
