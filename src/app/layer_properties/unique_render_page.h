#pragma once
// The unique-value render's page: the field whose values choose the
// symbols, and one row per value with its symbol. Row 0 is always the
// "default" row (the symbol of features whose value has no row); row i
// shows value i - 1. Values come from the layer's data (Add All Values, or
// chosen in the value list) and get random fill colours; a click on a
// row's symbol opens the symbol editor.
//
// The page edits a working render of its own; the layer's render is
// replaced only by Apply.

#include <vector>

#include "common/slot_image_list.h"
#include "kcp/kref.h"
#include "layer_properties/field_values.h"
#include "layer_properties/layer_property_page.h"

class KData;
class KFeatureRenderUnique;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class kcp_paint;

class CUniqueRenderPage : public CLayerPropertyPage {
    Q_OBJECT

public:
    explicit CUniqueRenderPage(QWidget* parent = nullptr);
    ~CUniqueRenderPage() override;

    // When changed: a new unique render with the working render's field,
    // default paint and values replaces the layer's render, the legend is
    // rebuilt and the map redrawn.
    void Apply(bool& redraw) override;

    // Adds a row: the default row's paint (isDefault), or a value with its
    // paint (the working render and the present values take copies).
    void AddValueRow(const KData* value, const kcp_paint* paint, bool isDefault);

    // The buttons' commands.
    void AddAllValues();
    void AddValues();
    void RemoveValue();
    void RemoveAllValues();

    const std::vector<KRef<KData>>& presentValues() const { return m_presentValues; }
    const KFeatureRenderUnique* workingRender() const { return m_render.get(); }
    bool isChanged() const { return m_changed; }
    QComboBox* fieldList() const { return m_field; }
    QTreeWidget* valueList() const { return m_values; }
    const std::vector<bool>& slotMap() const { return m_images.slotMap(); }

protected:
    void Load() override;

private:
    class CValueRow;

    void createButtons();
    void loadFromUniqueRender(const KFeatureRenderUnique& render);
    void loadFromSimpleRender(const kcp_paint* paint);
    void selectFieldByPrefix(const char* fieldName);
    void changeValueField(int entry);
    void editRowSymbol(QTreeWidgetItem* row, int column);
    // Replaces the working render by an empty one for the field, keeping
    // the default paint.
    void restartWorkingRender(const char* fieldName);
    // Deletes rows 1 and after, freeing their image slots.
    void removeValueRows();
    // The row AddValueRow adds, not yet in the list; none without a value
    // or paint.
    QTreeWidgetItem* makeValueRow(const KData* value, const kcp_paint* paint, bool isDefault);
    QPixmap rowPreview(const kcp_paint* paint) const;
    // The row's picture, drawn into its slot the first time it is asked for.
    QPixmap rowPicture(int slot, const kcp_paint* paint);
    void freeSlot(QTreeWidgetItem* row);
    int fieldIndex() const;

    QComboBox* m_field;
    CSlotImageList m_images;
    std::vector<KRef<KData>> m_presentValues;
    CValueSet m_presentSet;
    QTreeWidget* m_values;
    KRef<KFeatureRenderUnique> m_render;
    bool m_changed = false;
};
