#pragma once
// CIdentifyPanel: the contents of the "Identify" dock panel: the features
// and raster pixels the identify tool found, grouped by layer (top layer
// first), each opened to its fields and values (a pixel: its bands).
// User-interface thread only.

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
    // Back to nothing found yet (a new map has nothing identified).
    void clear();
    QTreeWidget* tree() const { return m_tree; }
    QLabel* summary() const { return m_summary; }

private:
    static QString summaryOf(const std::vector<CIdentifiedFeature>& found);

    QTreeWidget* m_tree;
    QLabel* m_summary;
};
