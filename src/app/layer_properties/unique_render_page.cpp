#include "layer_properties/unique_render_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/combo_height.h"
#include "common/symbol_editing.h"
#include "common/user_messages.h"
#include "data/feature_data_set.h"
#include "kcp/kdata.h"
#include "layer_properties/long_work.h"
#include "layer_properties/random_fill.h"
#include "layer_properties/render_preview.h"
#include "layer_properties/value_list.h"
#include "map/feature_layer.h"
#include "map/unique_render.h"
#include "shell/layer_list.h"
#include "symbols/kcp_paint.h"

namespace {

constexpr int kRowPreviewWidth = 100;
constexpr int kRowPreviewHeight = 20;
// Add All Values asks once whether to go on past this many values.
constexpr std::size_t kValuesBeforeAsking = 100;

int rowSlot(const QTreeWidgetItem* row) {
    return row->data(0, Qt::UserRole).toInt();
}

}  // namespace

// A value row whose symbol picture is drawn the first time the view asks
// for it: Add All Values over thousands of values then costs no drawing
// for the rows nobody scrolls to.
class CUniqueRenderPage::CValueRow final : public QTreeWidgetItem {
public:
    CValueRow(CUniqueRenderPage* page, int slot, kcp_paint* paint, KData* value)
        : m_page(page), m_paint(paint), m_value(value) {
        setData(0, Qt::UserRole, slot);
    }

    // The picture and the value's text are made when the view asks.
    QVariant data(int column, int role) const override {
        if (column == 0 && role == Qt::DecorationRole) {
            return QIcon(m_page->rowPicture(rowSlot(this), m_paint.get()));
        }
        if (column == 1 && role == Qt::DisplayRole) {
            return QString::fromLocal8Bit(FormatValueText(m_value.get()));
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setPaint(kcp_paint* paint) { m_paint.reset(paint); }
    const kcp_paint* paint() const { return m_paint.get(); }

private:
    CUniqueRenderPage* m_page;
    KRef<kcp_paint> m_paint;
    KRef<KData> m_value;
};

CUniqueRenderPage::CUniqueRenderPage(QWidget* parent)
    : CLayerPropertyPage(parent), m_field(new QComboBox(this)), m_values(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("CUniqueRenderPage"));
    m_field->setObjectName(QStringLiteral("combo1013"));
    m_values->setObjectName(QStringLiteral("list1014"));
    m_values->setRootIsDecorated(false);
    m_values->setSelectionMode(QAbstractItemView::SingleSelection);
    m_values->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_values->setIconSize(QSize(kRowPreviewWidth, kRowPreviewHeight));
    m_values->setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Value")});
    m_values->setColumnWidth(0, kRowPreviewWidth + 10);
    m_values->setColumnWidth(1, 150);
    // White through the palette: a style sheet costs more than the list.
    QPalette white = m_values->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_values->setPalette(white);

    auto* fieldGroup = new QGroupBox(QStringLiteral("Value Field"), this);
    auto* fieldLayout = new QVBoxLayout(fieldGroup);
    fieldLayout->addWidget(m_field);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fieldGroup);
    layout->addWidget(m_values, 1);
    createButtons();

    connect(m_field, &QComboBox::currentIndexChanged, this, &CUniqueRenderPage::changeValueField);
    connect(m_values, &QTreeWidget::itemClicked, this, &CUniqueRenderPage::editRowSymbol);
}

CUniqueRenderPage::~CUniqueRenderPage() = default;

void CUniqueRenderPage::createButtons() {
    auto* row = new QHBoxLayout;
    const struct {
        const char* name;
        const char* text;
        void (CUniqueRenderPage::*command)();
    } buttons[] = {{"button1029", "Add All Values", &CUniqueRenderPage::AddAllValues},
                   {"button1016", "Add Values..", &CUniqueRenderPage::AddValues},
                   {"button1017", "Remove", &CUniqueRenderPage::RemoveValue},
                   {"button1018", "Remove All", &CUniqueRenderPage::RemoveAllValues}};
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.text), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        connect(button, &QPushButton::clicked, this, entry.command);
        row->addWidget(button);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// ---- Opening ----

void CUniqueRenderPage::Load() {
    const QSignalBlocker quiet(m_field);
    SetComboDropHeight(m_field, 5);
    m_images.reset();
    const KFeatureDataSet* set = dataSet();
    const int count = set ? set->getFieldCount() : 0;
    for (int k = 0; k < count; ++k) {
        const char* name = set->getFieldName(k);
        m_field->addItem(QString::fromLocal8Bit(name ? name : ""));
    }
    const KFeatureRender* render = m_layer->getRender();
    if (render->getType() == KFRT_Unique) {
        loadFromUniqueRender(*static_cast<const KFeatureRenderUnique*>(render));
    } else {
        loadFromSimpleRender(static_cast<const KFeatureRenderSimple*>(render)->getPaint());
    }
}

void CUniqueRenderPage::loadFromUniqueRender(const KFeatureRenderUnique& render) {
    m_render.reset(new KFeatureRenderUnique(render.getFieldName()));
    selectFieldByPrefix(render.getFieldName());
    const KRef<KData> defaultText(new KDataString("default"));
    AddValueRow(defaultText.get(), render.getPaint(), true);
    for (int i = 0; i < int(render.getEntryCount()); ++i) {
        AddValueRow(render.getValueAt(i), render.getPaintAt(i), false);
    }
    m_changed = false;
}

void CUniqueRenderPage::loadFromSimpleRender(const kcp_paint* paint) {
    const KFeatureDataSet* set = dataSet();
    m_render.reset(new KFeatureRenderUnique(set ? set->getFieldName(0) : nullptr));
    m_presentValues.clear();
    m_presentSet.clear();
    m_field->setCurrentIndex(m_field->count() > 0 ? 0 : -1);
    const KRef<KData> defaultText(new KDataString("default"));
    AddValueRow(defaultText.get(), paint, true);
    m_changed = true;
}

// The first field, from the second on and then the first, whose name
// begins with the render's field name, ignoring case.
void CUniqueRenderPage::selectFieldByPrefix(const char* fieldName) {
    m_field->setCurrentIndex(-1);
    if (!fieldName || m_field->count() == 0) return;
    const QString wanted = QString::fromLocal8Bit(fieldName);
    const int count = m_field->count();
    for (int step = 1; step <= count; ++step) {
        const int entry = step % count;
        if (m_field->itemText(entry).startsWith(wanted, Qt::CaseInsensitive)) {
            m_field->setCurrentIndex(entry);
            return;
        }
    }
}

// ---- Rows ----

void CUniqueRenderPage::AddValueRow(const KData* value, const kcp_paint* paint, bool isDefault) {
    if (QTreeWidgetItem* row = makeValueRow(value, paint, isDefault)) m_values->addTopLevelItem(row);
}

QTreeWidgetItem* CUniqueRenderPage::makeValueRow(const KData* value, const kcp_paint* paint,
                                                 bool isDefault) {
    if (!value || !paint) return nullptr;
    kcp_paint* kept = nullptr;
    KRef<KData> keptValue(value->clone());
    if (isDefault) {
        KRef<kcp_paint> replaced(m_render->setPaint(paint));
        kept = m_render->getPaint();
    } else {
        KRef<kcp_paint> replaced(m_render->setValuePaint(paint, value));
        kept = m_render->getPaintAt(int(m_render->getEntryCount()) - 1);
        m_presentValues.push_back(keptValue);
        m_presentSet.insert(value);
    }
    // The slot is taken now; its picture is drawn when the row is shown.
    return new CValueRow(this, m_images.allocate(QPixmap()), kept, keptValue.get());
}

QPixmap CUniqueRenderPage::rowPicture(int slot, const kcp_paint* paint) {
    if (!m_images.isSlot(slot) || !paint) return {};
    if (m_images.image(slot).isNull()) m_images.replace(slot, rowPreview(paint));
    return m_images.image(slot);
}

QPixmap CUniqueRenderPage::rowPreview(const kcp_paint* paint) const {
    return RenderPreview(paint, m_layer->getGeometryType(), kRowPreviewWidth, kRowPreviewHeight);
}

void CUniqueRenderPage::freeSlot(QTreeWidgetItem* row) {
    m_images.free(rowSlot(row));
}

void CUniqueRenderPage::removeValueRows() {
    while (m_values->topLevelItemCount() > 1) {
        QTreeWidgetItem* row = m_values->topLevelItem(1);
        freeSlot(row);
        delete row;
    }
}

// ---- Editing ----

void CUniqueRenderPage::editRowSymbol(QTreeWidgetItem* row, int column) {
    // Only the "Symbol" column opens the editor.
    if (!row || column != 0 || !m_layer) return;
    const int index = m_values->indexOfTopLevelItem(row);
    const kcp_paint* current = index == 0 ? m_render->getPaint() : m_render->getPaintAt(index - 1);
    if (!current) return;
    KRef<kcp_paint> edited(new kcp_paint(*current));
    if (!EditSymbol(this, *edited, m_layer->getGeometryType(), true)) return;
    KRef<kcp_paint> replaced(index == 0 ? m_render->setPaint(edited.get())
                                        : m_render->setPaintAt(edited.get(), index - 1));
    auto* valueRow = static_cast<CValueRow*>(row);
    valueRow->setPaint(index == 0 ? m_render->getPaint() : m_render->getPaintAt(index - 1));
    const int slot = rowSlot(row);
    if (m_images.isSlot(slot)) m_images.replace(slot, rowPreview(valueRow->paint()));
    m_values->viewport()->update();
    m_changed = true;
}

int CUniqueRenderPage::fieldIndex() const {
    return m_field->currentIndex();
}

void CUniqueRenderPage::restartWorkingRender(const char* fieldName) {
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique(fieldName));
    KRef<kcp_paint> replaced(render->setPaint(m_render->getPaint()));
    m_render = render;
}

void CUniqueRenderPage::changeValueField(int entry) {
    if (!m_layer) return;
    const KFeatureDataSet* set = dataSet();
    restartWorkingRender(set && entry >= 0 ? set->getFieldName(entry) : nullptr);
    m_presentValues.clear();
    m_presentSet.clear();
    removeValueRows();
    m_changed = true;
}

void CUniqueRenderPage::AddAllValues() {
    if (!m_layer) return;
    CFieldValueWalk walk(dataSet(), fieldIndex());
    KRef<kcp_paint> fill(new kcp_paint);
    SeedFillColours();
    CLongWork work(this, QStringLiteral("Reading the values..."), walk.count());
    // The rows join the list together, which costs the view one update
    // instead of one per row; before the question, so the user sees the
    // first hundred behind it.
    QList<QTreeWidgetItem*> newRows;
    bool asked = false;
    KRef<KData> value(walk.next());
    while (value && work.step(walk.done())) {
        if (m_presentSet.contains(value.get())) {
            value.reset(walk.next());
            continue;
        }
        GiveNextFillColour(*fill);
        if (QTreeWidgetItem* row = makeValueRow(value.get(), fill.get(), false)) newRows.append(row);
        m_changed = true;
        value.reset(walk.next());
        if (!asked && value && m_presentValues.size() == kValuesBeforeAsking) {
            asked = true;
            m_values->addTopLevelItems(newRows);
            newRows.clear();
            const QString question =
                QStringLiteral("There has 100 values, Do you want to continue? ");
            if (AskUser(this, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
                break;
            }
        }
    }
    m_values->addTopLevelItems(newRows);
    TellUser(this, QStringLiteral("Add values finished."));
}

void CUniqueRenderPage::AddValues() {
    if (!m_layer) return;
    CValueList list(dataSet(), fieldIndex(), m_presentValues, this);
    if (list.exec() == QDialog::Accepted) m_changed = true;
}

void CUniqueRenderPage::RemoveValue() {
    QTreeWidgetItem* row = m_values->currentItem();
    const int index = row && row->isSelected() ? m_values->indexOfTopLevelItem(row) : -1;
    if (index < 0) {
        TellUser(this, QStringLiteral("No value was selected!"));
        return;
    }
    if (index == 0) {
        TellUser(this, QStringLiteral("Default value can not be removed!"));
        return;
    }
    freeSlot(row);
    delete row;
    m_render->removeAt(index - 1);
    m_presentValues.erase(m_presentValues.begin() + (index - 1));
    m_presentSet = MakeValueSet(m_presentValues);
    m_changed = true;
}

void CUniqueRenderPage::RemoveAllValues() {
    if (!m_render) return;
    if (m_values->topLevelItemCount() > 1) m_changed = true;
    removeValueRows();
    m_presentValues.clear();
    m_presentSet.clear();
    restartWorkingRender(m_render->getFieldName());
}

void CUniqueRenderPage::Apply(bool& redraw) {
    if (!m_layer || !m_changed) return;
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique(m_render->getFieldName()));
    KRef<kcp_paint> replaced(render->setPaint(m_render->getPaint()));
    for (int i = 0; i < int(m_render->getEntryCount()); ++i) {
        KRef<kcp_paint> old(
            render->setValuePaint(m_render->getPaintAt(i), m_render->getValueAt(i)));
    }
    KRef<KFeatureRender> old(m_layer->setRender(render.get()));
    if (m_layerList) m_layerList->RebuildLegend();
    redraw = true;
}
