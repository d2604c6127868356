#include "identify/identify_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

CIdentifyPanel::CIdentifyPanel(QWidget* parent)
    : QWidget(parent), m_tree(new QTreeWidget(this)), m_summary(new QLabel(this)) {
    setObjectName(QStringLiteral("CIdentifyPanel"));
    m_tree->setObjectName(QStringLiteral("treeIdentify"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_summary->setObjectName(QStringLiteral("labelIdentify"));
    m_summary->setText(QStringLiteral("Click on the map to identify features."));
    m_summary->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree, 1);
}

void CIdentifyPanel::showFeatures(const std::vector<CIdentifiedFeature>& features) {
    m_tree->clear();
    m_summary->setText(features.empty() ? QStringLiteral("No feature here.")
                       : features.size() == 1
                           ? QStringLiteral("1 feature.")
                           : QStringLiteral("%1 features.").arg(features.size()));
    QTreeWidgetItem* layerItem = nullptr;
    int inLayer = 0;
    for (const CIdentifiedFeature& feature : features) {
        if (!layerItem || layerItem->text(0) != feature.layerName) {
            layerItem = new QTreeWidgetItem(m_tree, {feature.layerName});
            layerItem->setExpanded(true);
            inLayer = 0;
        }
        // A feature is titled by its first value, the way a user knows it.
        auto* featureItem = new QTreeWidgetItem(
            layerItem, {QStringLiteral("Feature %1").arg(++inLayer), feature.values.value(0)});
        for (int i = 0; i < feature.fieldNames.size(); ++i) {
            new QTreeWidgetItem(featureItem, {feature.fieldNames[i], feature.values.value(i)});
        }
        featureItem->setExpanded(true);
    }
}
