/*
 * Edits a unique-value render through a working copy, m_render, shown as rows that the view reads
 * back from the page. After the default row come the entries of m_render, then m_newValues, which
 * hold a value and a colour but no paint yet. makeNewValuePaints turns the new values into entries
 * and has to run before another entry is added or a new row's paint is needed. m_presentSet,
 * m_colours and the image slots are kept in step with the rows by the methods that add or remove
 * them. Load fills this state, the buttons and the field list change it, and Apply copies it into
 * a fresh render for the layer.
 */
#include "layer_properties/unique_render_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "common/combo_height.h"
#include "common/symbol_editing.h"
#include "common/user_messages.h"
#include "data/feature_data_set.h"
#include "kcp/kdata.h"
#include "layer_properties/field_choice.h"
#include "layer_properties/long_work.h"
#include "layer_properties/random_fill.h"
#include "layer_properties/render_preview.h"
#include "layer_properties/value_list.h"
#include "layer_properties/value_row_model.h"
#include "map/feature_layer.h"
#include "map/unique_render.h"
#include "shell/layer_list.h"
#include "symbols/kcp_paint.h"

namespace {

constexpr int kRowPreviewWidth = 100;
constexpr int kRowPreviewHeight = 20;
// Add All Values asks before it adds more values than this.
constexpr std::size_t kValuesBeforeAsking = 100;

}  // namespace

CUniqueRenderPage::CNewValue::CNewValue(KData* newValue, std::uint32_t fill)
    : value(newValue), colour(fill) {}

CUniqueRenderPage::CUniqueRenderPage(QWidget* parent)
    : CLayerPropertyPage(parent),
      m_field(new QComboBox(this)),
      m_rows(new CValueRowModel([this](int row) { return rowText(row); },
                                [this](int row) { return rowPicture(row); }, this)),
      m_values(new QTreeView(this)) {
    setObjectName(QStringLiteral("CUniqueRenderPage"));
    m_field->setObjectName(QStringLiteral("combo1013"));
    m_values->setObjectName(QStringLiteral("list1014"));
    // The model is set before the column widths, which can only be given to columns that exist.
    m_values->setModel(m_rows);
    m_values->setRootIsDecorated(false);
    m_values->setItemsExpandable(false);
    // Every row is one preview high: the view lays out thousands at once.
    m_values->setUniformRowHeights(true);
    m_values->setSelectionMode(QAbstractItemView::SingleSelection);
    m_values->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_values->setIconSize(QSize(kRowPreviewWidth, kRowPreviewHeight));
    m_values->setColumnWidth(0, kRowPreviewWidth + 10);
    m_values->setColumnWidth(1, 150);
    // White through the palette: a style sheet costs more than the list.
    QPalette white = m_values->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_values->setPalette(white);

    auto* fieldGroup = new QGroupBox(tr("Value Field"), this);
    auto* fieldLayout = new QVBoxLayout(fieldGroup);
    fieldLayout->addWidget(m_field);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fieldGroup);
    layout->addWidget(m_values, 1);
    // Comes after the page's layout is made, because createButtons adds its row of buttons to
    // layout().
    createButtons();

    connect(m_field, &QComboBox::currentIndexChanged, this, &CUniqueRenderPage::changeValueField);
    connect(m_values, &QTreeView::clicked, this, &CUniqueRenderPage::editRowSymbol);
}

CUniqueRenderPage::~CUniqueRenderPage() = default;

void CUniqueRenderPage::createButtons() {
    auto* row = new QHBoxLayout;
    const struct {
        const char* name;
        QString text;
        void (CUniqueRenderPage::*command)();
    } buttons[] = {{"button1029", tr("Add All Values"), &CUniqueRenderPage::AddAllValues},
                   {"button1016", tr("Add Values..."), &CUniqueRenderPage::AddValues},
                   {"button1017", tr("Remove"), &CUniqueRenderPage::RemoveValue},
                   {"button1018", tr("Remove All"), &CUniqueRenderPage::RemoveAllValues}};
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(entry.text, this);
        button->setObjectName(QString::fromLatin1(entry.name));
        connect(button, &QPushButton::clicked, this, entry.command);
        row->addWidget(button);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// ---- Opening ----

void CUniqueRenderPage::Load() {
    if (!m_featureLayer) return;
    // Filling an empty combo box and setting its index both emit currentIndexChanged. Unblocked,
    // that would run changeValueField, which drops the value rows and reads m_render, in the
    // middle of loading. The blocker lasts until Load returns, so it covers the two loadFrom
    // methods too.
    const QSignalBlocker quiet(m_field);
    SetComboDropHeight(m_field, 5);
    m_rows->removeRowsFrom(0);
    m_images.reset();
    m_newValues.clear();
    m_presentSet.clear();
    m_colours.clear();
    const KFeatureDataSet* set = dataSet();
    const int count = set ? set->getFieldCount() : 0;
    for (int k = 0; k < count; ++k) {
        // A field without a name still gets an entry, because the entry's index in the combo box
        // is used as the field's index in the data set.
        const char* name = set->getFieldName(k);
        m_field->addItem(QString::fromLocal8Bit(name ? name : ""));
    }
    const KFeatureRender* render = m_featureLayer->getRender();
    if (render->getType() == KFRT_Unique) {
        loadFromUniqueRender(*static_cast<const KFeatureRenderUnique*>(render));
    } else {
        loadFromSimpleRender(static_cast<const KFeatureRenderSimple*>(render)->getPaint());
    }
}

void CUniqueRenderPage::loadFromUniqueRender(const KFeatureRenderUnique& render) {
    m_render.reset(new KFeatureRenderUnique(render.getFieldName()));
    // The render's own field; none shown when the data set has no field of
    // that name (the render keeps it until another is chosen).
    const char* field = render.getFieldName();
    m_field->setCurrentIndex(field ? FindFieldEntry(*m_field, QString::fromLocal8Bit(field)) : -1);
    const KRef<KData> defaultText(new KDataString(tr("default").toLocal8Bit().constData()));
    // The default goes in first: AddValueRow appends new rows at the end, and the rest of the page
    // relies on the default being row 0.
    AddValueRow(defaultText.get(), render.getPaint(), true);
    for (int i = 0; i < int(render.getEntryCount()); ++i) {
        AddValueRow(render.getValueAt(i), render.getPaintAt(i), false);
    }
    // AddValueRow leaves m_changed alone, so its callers decide. Here the rows only mirror the
    // layer's render, and Apply has nothing to do.
    m_changed = false;
}

void CUniqueRenderPage::loadFromSimpleRender(const kcp_paint* paint) {
    const KFeatureDataSet* set = dataSet();
    m_render.reset(new KFeatureRenderUnique(set ? set->getFieldName(0) : nullptr));
    m_field->setCurrentIndex(m_field->count() > 0 ? 0 : -1);
    const KRef<KData> defaultText(new KDataString(tr("default").toLocal8Bit().constData()));
    AddValueRow(defaultText.get(), paint, true);
    // The layer has no unique render yet, so the page counts as changed from the start and Apply
    // replaces the render even without an edit.
    m_changed = true;
}

// ---- Rows ----

void CUniqueRenderPage::AddValueRow(const KData* value, const kcp_paint* paint, bool isDefault) {
    if (!value || !paint || !m_render) return;
    // Marks the paint's colour as used, so that a later new value is not given the same one.
    m_colours.take(paint);
    // The row that shows the value (or the default) already, or -1.
    int row = -1;
    if (isDefault) {
        KRef<kcp_paint> replaced(m_render->setPaint(paint));
        m_defaultText.reset(value->clone());
        if (m_rows->rowCount() > 0) row = 0;
    } else {
        // Rows follow the entries: the new values' entries come first.
        makeNewValuePaints();
        // Looked up before setValuePaint, which adds the value when it is missing. Say there were
        // 2 entries and 3 new values in rows 3 to 5: makeNewValuePaints has made those entries 2
        // to 4, so a further value becomes entry 5 and its appended row is row 6. Without that
        // step it would become entry 2 and push the new values' rows out of place.
        const int entry = m_render->findValue(value);
        KRef<kcp_paint> replaced(m_render->setValuePaint(paint, value));
        if (entry >= 0) {
            row = entry + 1;
        } else {
            m_presentSet.insert(value);
        }
    }
    if (row < 0) {
        m_rows->appendRows({m_images.allocate()});
        return;
    }
    // Drawn afresh when the view next asks for it.
    m_images.replace(m_rows->slotOf(row), QPixmap());
    m_rows->pictureChanged(row);
}

int CUniqueRenderPage::valueCount() const {
    return int(m_render->getEntryCount()) + int(m_newValues.size());
}

// Maps a row to its value. With 2 entries and 3 new values, row 2 is entry 1 of the render, while
// row 4 gives entry 3, past the render's two, and so new value 3 - 2 = 1. A row beyond both gives
// null.
const KData* CUniqueRenderPage::rowValue(int row) const {
    if (row == 0) return m_defaultText.get();
    const int entry = row - 1;
    const int entries = int(m_render->getEntryCount());
    if (entry < entries) return m_render->getValueAt(entry);
    const std::size_t newValue = std::size_t(entry - entries);
    return newValue < m_newValues.size() ? m_newValues[newValue].value.get() : nullptr;
}

QString CUniqueRenderPage::rowText(int row) const {
    return QString::fromLocal8Bit(FormatValueText(rowValue(row)));
}

QPixmap CUniqueRenderPage::rowPicture(int row) {
    const int slot = m_rows->slotOf(row);
    if (!m_images.isSlot(slot)) return {};
    // A null pixmap marks a slot as not drawn. AddValueRow and editRowSymbol store one to have a
    // changed symbol drawn again here.
    if (m_images.image(slot).isNull()) {
        const int entries = int(m_render->getEntryCount());
        KRef<kcp_paint> paint;
        if (row == 0) {
            paint.reset(m_render->getPaint());
        } else if (row - 1 < entries) {
            paint.reset(m_render->getPaintAt(row - 1));
        } else if (std::size_t(row - 1 - entries) < m_newValues.size()) {
            // The same paint the new value will get, drawn without keeping it.
            paint.reset(NewFillPaint(m_newValues[std::size_t(row - 1 - entries)].colour));
        }
        m_images.replace(slot, rowPreview(paint.get()));
    }
    return m_images.image(slot);
}

QPixmap CUniqueRenderPage::rowPreview(const kcp_paint* paint) const {
    if (!paint) return {};
    return RenderPreview(paint, m_featureLayer->getGeometryType(), kRowPreviewWidth,
                         kRowPreviewHeight);
}

// Goes through the new values in order, so each becomes the entry its row already stands for: with
// 2 entries, the first new value, in row 3, becomes entry 2. Rows and pictures therefore stay as
// they are, and the view needs no notice. With no new values it does nothing, so callers need not
// check first.
void CUniqueRenderPage::makeNewValuePaints() {
    for (const CNewValue& newValue : m_newValues) {
        const KRef<kcp_paint> paint(NewFillPaint(newValue.colour));
        KRef<kcp_paint> replaced(m_render->adoptValuePaint(paint, newValue.value));
    }
    m_newValues.clear();
}

void CUniqueRenderPage::removeValueRows() {
    // The slots are freed while the rows still exist, since slotOf needs the row to find its slot.
    for (int row = 1; row < m_rows->rowCount(); ++row) m_images.free(m_rows->slotOf(row));
    m_rows->removeRowsFrom(1);
    m_newValues.clear();
    m_presentSet.clear();
    // The default symbol stays; the values' colours are free again.
    m_colours.clear();
    if (m_render) m_colours.take(m_render->getPaint());
}

std::vector<KRef<KData>> CUniqueRenderPage::presentValues() const {
    std::vector<KRef<KData>> values;
    if (!m_render) return values;
    values.reserve(std::size_t(valueCount()));
    for (int i = 0; i < int(m_render->getEntryCount()); ++i) {
        values.emplace_back(m_render->getValueAt(i));
    }
    for (const CNewValue& newValue : m_newValues) values.push_back(newValue.value);
    return values;
}

const KFeatureRenderUnique* CUniqueRenderPage::workingRender() {
    // m_render alone lacks the values that still wait in m_newValues.
    makeNewValuePaints();
    return m_render.get();
}

// ---- Editing ----

void CUniqueRenderPage::editRowSymbol(const QModelIndex& cell) {
    // Only the "Symbol" column opens the editor.
    if (!cell.isValid() || cell.column() != 0 || !m_featureLayer) return;
    const int row = cell.row();
    // A new value's row has no paint in the render until this call, and getPaintAt below needs
    // one. The default row does without it, so editing the default does not create paints for
    // thousands of waiting values.
    if (row > 0) makeNewValuePaints();
    const kcp_paint* current = row == 0 ? m_render->getPaint() : m_render->getPaintAt(row - 1);
    if (!current) return;
    // The editor gets a copy, so the working render is unchanged when EditSymbol returns false.
    KRef<kcp_paint> edited(new kcp_paint(*current));
    if (!EditSymbol(this, *edited, m_featureLayer->getGeometryType(), true)) return;
    // The chosen colour is taken as well, so that new values avoid it.
    m_colours.take(edited.get());
    KRef<kcp_paint> replaced(row == 0 ? m_render->setPaint(edited.get())
                                      : m_render->setPaintAt(edited.get(), row - 1));
    m_images.replace(m_rows->slotOf(row), QPixmap());
    m_rows->pictureChanged(row);
    m_changed = true;
}

int CUniqueRenderPage::fieldIndex() const {
    return m_field->currentIndex();
}

void CUniqueRenderPage::restartWorkingRender(const char* fieldName) {
    // The new render is completed before m_render lets go of the old one: the default paint comes
    // from the old render, and so does the field name when RemoveAllValues calls.
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique(fieldName));
    KRef<kcp_paint> replaced(render->setPaint(m_render->getPaint()));
    m_render = render;
}

void CUniqueRenderPage::changeValueField(int entry) {
    if (!m_featureLayer) return;
    const KFeatureDataSet* set = dataSet();
    // The values belong to the field shown before, so their rows go. removeValueRows leaves the
    // entries in m_render, so the restart has to follow at once, or rows and entries would no
    // longer match. An index of -1, with no field chosen, gives a render without a field name.
    removeValueRows();
    restartWorkingRender(set && entry >= 0 ? set->getFieldName(entry) : nullptr);
    m_changed = true;
}

void CUniqueRenderPage::AddAllValues() {
    if (!m_featureLayer) return;
    std::vector<KRef<KData>> found;
    const bool complete = readNewValues(found);
    // Sorted before the count is cut, so that answering No adds the first hundred in value order
    // and not the first hundred in feature order. Values read before a cancel are sorted and added
    // too.
    SortValues(found);
    std::size_t adding = found.size();
    // Exactly 100 values are added without a question; 101 bring it up.
    if (found.size() > kValuesBeforeAsking) {
        const QString question = tr("%1 values were found. Add them all?").arg(found.size());
        if (AskUser(this, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            adding = kValuesBeforeAsking;
        }
    }
    addNewValues(found, adding);
    // A cancelled reading has not finished: the user knows why it stopped.
    if (complete) TellUser(this, tr("Add values finished."));
}

bool CUniqueRenderPage::readNewValues(std::vector<KRef<KData>>& found) {
    CFieldValueWalk walk(dataSet(), fieldIndex());
    CLongWork work(this, tr("Reading the values..."), walk.count());
    CValueSet seen;
    for (KRef<KData> value(walk.next()); value; value.reset(walk.next())) {
        if (!work.step(walk.done())) return false;
        // Two sets filter the reading: m_presentSet drops values that have a row already, and seen
        // drops repeats among the features read so far, its insert being false for a value it
        // holds.
        if (m_presentSet.contains(value.get()) || !seen.insert(value.get())) continue;
        // Handed over rather than shared: one holder, not two, for each of
        // thousands of values.
        found.emplace_back(value.detach());
    }
    return true;
}

void CUniqueRenderPage::addNewValues(std::vector<KRef<KData>>& values, std::size_t count) {
    // The rows join the list together, which costs the view one update
    // instead of one per row.
    std::vector<int> newRows;
    for (std::size_t i = 0; i < std::min(count, values.size()); ++i) {
        // Recorded before the next line, which hands the value over and leaves nothing in
        // values[i] to record.
        m_presentSet.insert(values[i].get());
        m_newValues.emplace_back(values[i].detach(), m_colours.next());
        newRows.push_back(m_images.allocate());
    }
    if (!newRows.empty()) m_changed = true;
    // The rows are announced last, when their values, colours and slots are in place, because the
    // view may ask for their texts and pictures as soon as they appear.
    m_rows->appendRows(newRows);
}

void CUniqueRenderPage::AddValues() {
    if (!m_featureLayer) return;
    // The list gets the present values so that it can leave them out. When accepted, it calls back
    // into this page, through NewValueColour and AddValueRow, before exec returns.
    CValueList list(dataSet(), fieldIndex(), presentValues(), this);
    if (list.exec() == QDialog::Accepted) m_changed = true;
}

void CUniqueRenderPage::RemoveValue() {
    const QModelIndex current = m_values->currentIndex();
    // The current row can be one that is no longer selected, for example after a Ctrl+click on it,
    // so both are checked before anything is removed.
    const int row = current.isValid() && m_values->selectionModel()->isRowSelected(current.row())
                        ? current.row()
                        : -1;
    if (row < 0) {
        TellUser(this, tr("No value was selected!"));
        return;
    }
    if (row == 0) {
        TellUser(this, tr("Default value can not be removed!"));
        return;
    }
    // The value goes before its row, so the rows never show a value gone.
    const int entries = int(m_render->getEntryCount());
    if (row - 1 < entries) {
        m_render->removeAt(row - 1);
    } else {
        // With 2 entries, row 4 is new value 4 - 1 - 2 = 1, the second one waiting.
        m_newValues.erase(m_newValues.begin() + (row - 1 - entries));
    }
    // Rebuilt from the values that remain, so the removed one can be found and added again.
    m_presentSet = MakeValueSet(presentValues());
    // The slot is freed before its row goes; afterwards the same row number would stand for the
    // next row and its slot.
    m_images.free(m_rows->slotOf(row));
    m_rows->removeRowAt(row);
    m_changed = true;
}

void CUniqueRenderPage::RemoveAllValues() {
    if (!m_render) return;
    // With just the default row there is nothing to remove, and m_changed keeps its state.
    if (m_rows->rowCount() > 1) m_changed = true;
    removeValueRows();
    restartWorkingRender(m_render->getFieldName());
}

void CUniqueRenderPage::Apply(bool& redraw) {
    if (!m_featureLayer || !m_changed) return;
    // The loop below copies entries of m_render only, so values still waiting would be missing
    // from the layer's render.
    makeNewValuePaints();
    // The layer gets a render of its own instead of m_render, so later edits on this page do not
    // reach the layer before the next Apply.
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique(m_render->getFieldName()));
    KRef<kcp_paint> replaced(render->setPaint(m_render->getPaint()));
    for (int i = 0; i < int(m_render->getEntryCount()); ++i) {
        KRef<kcp_paint> old(
            render->setValuePaint(m_render->getPaintAt(i), m_render->getValueAt(i)));
    }
    KRef<KFeatureRender> old(m_featureLayer->setRender(render.get()));
    if (m_layerList) m_layerList->RebuildLegend();
    redraw = true;
}
