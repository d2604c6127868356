#pragma once
// CIdentifyPanel: the contents of the "Identify" dock panel: the features
// the identify tool found, grouped by layer (top layer first), each opened
// to its fields and values.

#include <QWidget>
#include <vector>

#include "identify/identify_query.h"

class QLabel;
class QTreeWidget;

class CIdentifyPanel : public QWidget {
    Q_OBJECT

public:
    explicit CIdentifyPanel(QWidget* parent = nullptr);

    void showFeatures(const std::vector<CIdentifiedFeature>& features);
    QTreeWidget* tree() const { return m_tree; }
    QLabel* summary() const { return m_summary; }

private:
    QTreeWidget* m_tree;
    QLabel* m_summary;
};
