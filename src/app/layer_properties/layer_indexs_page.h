#pragma once
// "Indexes": which attribute fields have an index. The indexes are rebuilt
// on OK only when the set of checked fields differs from the one the page
// opened with. Building shows its progress and can be cancelled: the field
// being built and those after it are then left without an index.

#include <QStringList>
#include <vector>

#include "layer_properties/layer_property_page.h"

class QTreeWidget;

class CLayerIndexsPage : public CLayerPropertyPage {
    Q_OBJECT

public:
    explicit CLayerIndexsPage(QWidget* parent = nullptr);

    void Apply(bool& redraw) override;

    // The fields that could not be indexed by the last Apply.
    const QStringList& failedFields() const { return m_failed; }

protected:
    void Load() override;

private:
    std::vector<int> checkedFields() const;
    void rebuildIndexes(const std::vector<int>& fields);

    QTreeWidget* m_fields;
    std::vector<int> m_indexedAtOpening;
    QStringList m_failed;
};
