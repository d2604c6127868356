#pragma once
// CValueList ("Values"): picks values of a field to add to a unique render.
// The list shows the field's distinct values that the render does not
// have yet, in value order (numbers as numbers, see ValueComesBefore), at
// most 100 of them ("Complete List" lifts the limit); a value typed under
// "New Value" can be added too. OK gives every chosen value a fill colour
// of its own and a row on the page.

#include <QDialog>
#include <vector>

#include "kcp/kref.h"
#include "layer_properties/field_values.h"

class CUniqueRenderPage;
class KData;
class KFeatureDataSet;
class QLineEdit;
class QListWidget;
class QPushButton;

class CValueList : public QDialog {
    Q_OBJECT

public:
    CValueList(KFeatureDataSet* dataSet, int field, std::vector<KRef<KData>> presentValues,
               CUniqueRenderPage* page, QWidget* parent = nullptr);
    ~CValueList() override;

    // Whether the field holds values beyond those listed.
    bool hasMoreValues() const { return m_moreValues; }
    QListWidget* list() const { return m_list; }
    // The value an entry of the list stands for.
    const KData* valueOf(int row) const;

public slots:
    // OK: the chosen values become rows of the page, in list order.
    void accept() override;

private:
    QWidget* createNewValueGroup();
    // Reads the field's values into the list until it holds limit entries
    // (no limit when limit is 0).
    void fillList(int limit);
    // Lists the value unless it is present on the page or its text is
    // listed; true when it was listed.
    bool listValue(const KData* value);
    void addTypedValue();
    void completeList();

    KFeatureDataSet* m_dataSet;
    int m_field;
    std::vector<KRef<KData>> m_presentValues;
    CValueSet m_presentSet;
    std::vector<KRef<KData>> m_listed;
    std::unordered_set<std::string> m_listedTexts;
    bool m_moreValues = false;
    CUniqueRenderPage* m_page;
    QListWidget* m_list;
    QLineEdit* m_newValue;
    QPushButton* m_complete;
};
