/*
 * Shows identify results as a tree of layers, hits and fields under a one-line summary.
 * showFeatures rebuilds both from nothing and opens a new layer item whenever the layer name
 * changes, so the hits of one layer must arrive one after another.
 */
#include "identify/identify_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

CIdentifyPanel::CIdentifyPanel(QWidget* parent)
    : QWidget(parent), m_tree(new QTreeWidget(this)), m_summary(new QLabel(this)) {
    setObjectName(QStringLiteral("CIdentifyPanel"));
    m_tree->setObjectName(QStringLiteral("treeIdentify"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Field"), tr("Value")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_summary->setObjectName(QStringLiteral("labelIdentify"));
    m_summary->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree, 1);
    // Sets the first prompt as well, so it needs the tree and the label to exist already.
    clear();
}

void CIdentifyPanel::clear() {
    m_tree->clear();
    m_summary->setText(tr("Click on the map to identify features."));
}

// Pixels are counted and the features are the rest. Three features and one pixel read "3 features,
// 1 raster pixel."; an empty list reads "No feature here."
QString CIdentifyPanel::summaryOf(const std::vector<CIdentifiedFeature>& found) {
    const auto pixels =
        std::count_if(found.begin(), found.end(), [](const auto& hit) { return hit.isPixel(); });
    const auto features = qsizetype(found.size()) - pixels;
    QStringList parts;
    if (features > 0) parts << (features == 1 ? tr("1 feature") : tr("%1 features").arg(features));
    if (pixels > 0)
        parts << (pixels == 1 ? tr("1 raster pixel") : tr("%1 raster pixels").arg(pixels));
    return parts.isEmpty() ? tr("No feature here.") : parts.join(QStringLiteral(", ")) + u'.';
}

void CIdentifyPanel::showFeatures(const std::vector<CIdentifiedFeature>& features) {
    m_tree->clear();
    m_summary->setText(summaryOf(features));
    QTreeWidgetItem* layerItem = nullptr;
    int inLayer = 0;
    for (const CIdentifiedFeature& feature : features) {
        // Only the current item is compared, so a name that returns after another layer starts a
        // new item, with its features numbered from 1 again.
        if (!layerItem || layerItem->text(0) != feature.layerName) {
            layerItem = new QTreeWidgetItem(m_tree, {feature.layerName});
            layerItem->setExpanded(true);
            inLayer = 0;
        }
        ++inLayer;
        // A feature is titled by its first value, the way a user knows it.
        const QString title = feature.isPixel() ? feature.title : tr("Feature %1").arg(inLayer);
        // value(0) gives an empty text for a hit without values, where an index would be out of
        // range. The field rows below use value(i) for the same reason.
        auto* featureItem = new QTreeWidgetItem(layerItem, {title, feature.values.value(0)});
        for (int i = 0; i < feature.fieldNames.size(); ++i) {
            new QTreeWidgetItem(featureItem, {feature.fieldNames[i], feature.values.value(i)});
        }
        featureItem->setExpanded(true);
    }
}
