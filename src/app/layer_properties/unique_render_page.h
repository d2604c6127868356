#pragma once
// The unique-value render's page: the field whose values choose the
// symbols, and one row per value with its symbol. Row 0 is always the
// "default" row (the symbol of features whose value has no row); row i
// shows value i - 1. Values come from the layer's data (Add All Values, or
// chosen in the value list) and get random fill colours, each its own; a
// click on a row's symbol opens the symbol editor.
//
// The page edits a working render of its own; the layer's render is
// replaced only by Apply.

#include <cstdint>
#include <deque>
#include <vector>

#include "common/slot_image_list.h"
#include "kcp/kref.h"
#include "layer_properties/field_values.h"
#include "layer_properties/layer_property_page.h"
#include "layer_properties/random_fill.h"

class CValueRowModel;
class KData;
class KFeatureRenderUnique;
class QComboBox;
class QModelIndex;
class QTreeView;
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
    // paint (the working render takes copies). A value that already has a
    // row, or a second default, gets the paint in its own row instead.
    void AddValueRow(const KData* value, const kcp_paint* paint, bool isDefault);

    // A fill colour for a new value that no row has yet.
    std::uint32_t NewValueColour() { return m_colours.next(); }

    // The buttons' commands. Add All Values reads the values the page lacks
    // and adds them in value order (ValueComesBefore), asking first when
    // there are more than a hundred (No adds the first hundred).
    void AddAllValues();
    void AddValues();
    void RemoveValue();
    void RemoveAllValues();

    // The values that have a row, in row order.
    std::vector<KRef<KData>> presentValues() const;
    // The working render, with the paints of every value that has a row.
    const KFeatureRenderUnique* workingRender();
    bool isChanged() const { return m_changed; }
    QComboBox* fieldList() const { return m_field; }
    QTreeView* valueList() const { return m_values; }
    const std::vector<bool>& slotMap() const { return m_images.slotMap(); }

protected:
    void Load() override;

private:
    // A value Add All Values gave a row. Its paint, a default paint filled
    // with the colour, is made only when the working render must hold it:
    // thousands of values then cost no paint each until they are applied.
    struct CNewValue {
        // Takes the value over from its reader (see KRef::detach).
        CNewValue(KData* newValue, std::uint32_t fill);
        KRef<KData> value;
        std::uint32_t colour;
    };

    void createButtons();
    // Reads the field's values that have no row, each once, in feature
    // order; false when the user cancelled (found holds those read before).
    bool readNewValues(std::vector<KRef<KData>>& found);
    // Gives the first count values rows, taking them over.
    void addNewValues(std::vector<KRef<KData>>& values, std::size_t count);
    void loadFromUniqueRender(const KFeatureRenderUnique& render);
    void loadFromSimpleRender(const kcp_paint* paint);
    void changeValueField(int entry);
    void editRowSymbol(const QModelIndex& cell);
    // Gives the new values their paints in the working render.
    void makeNewValuePaints();
    // Replaces the working render by an empty one for the field, keeping
    // the default paint.
    void restartWorkingRender(const char* fieldName);
    // Deletes rows 1 and after, freeing their image slots, and forgets the
    // new and present values (the caller restarts the working render).
    void removeValueRows();
    // Values with a row: the working render's entries, then the new values.
    int valueCount() const;
    const KData* rowValue(int row) const;
    QString rowText(int row) const;
    // The row's picture, drawn into its slot the first time it is asked for.
    QPixmap rowPicture(int row);
    QPixmap rowPreview(const kcp_paint* paint) const;
    int fieldIndex() const;

    QComboBox* m_field;
    CSlotImageList m_images;
    KRef<KData> m_defaultText;
    CValueSet m_presentSet;
    CFillColours m_colours;
    CValueRowModel* m_rows;
    QTreeView* m_values;
    KRef<KFeatureRenderUnique> m_render;
    // Follow the working render's entries, in row order.
    std::deque<CNewValue> m_newValues;
    bool m_changed = false;
};
