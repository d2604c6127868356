/*
 * Lists a field's distinct values for the user to choose from, and turns the chosen ones into rows
 * of the unique-value page. fillList walks the data and addTypedValue reads a typed text; both go
 * through listValue, which drops values the page or the list already has. m_listed holds the
 * values, and each list entry keeps its index there, because sorting moves entries about. accept
 * then gives every chosen value a paint and passes both to the page.
 */
#include "layer_properties/value_list.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

#include "data/feature_data_set.h"
#include "kcp/kdata.h"
#include "layer_properties/long_work.h"
#include "layer_properties/random_fill.h"
#include "layer_properties/unique_render_page.h"
#include "symbols/kcp_paint.h"

namespace {

constexpr int kListLimit = 100;

// An entry of the list, sorted by its value: numbers as numbers.
class CValueEntry : public QListWidgetItem {
public:
    CValueEntry(const QString& text, KData* value) : QListWidgetItem(text), m_value(value) {}
    bool operator<(const QListWidgetItem& other) const override {
        const auto* entry = dynamic_cast<const CValueEntry*>(&other);
        if (!entry) return QListWidgetItem::operator<(other);
        // Compared as text, 10 would sort before 9.
        return ValueComesBefore(m_value.get(), entry->m_value.get());
    }

private:
    KRef<KData> m_value;
};

// A typed text as a value of the field's type; none when it does not read
// as one whole number of that type.
KData* typedValue(const QString& typed, int fieldType) {
    const QByteArray text = typed.trimmed().toLocal8Bit();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    switch (fieldType) {
        case KDT_Integer: {
            int number = 0;
            const auto read = std::from_chars(begin, end, number);
            // The whole text must be used up: for "12a" from_chars reads 12 but stops before the
            // end, so no value is made. Empty text and numbers out of range fail through ec.
            return read.ec == std::errc() && read.ptr == end ? new KDataInt(number) : nullptr;
        }
        case KDT_Double: {
            double number = 0;
            const auto read = std::from_chars(begin, end, number);
            // from_chars also accepts "inf" and "nan", which isfinite turns away.
            const bool whole = read.ec == std::errc() && read.ptr == end && std::isfinite(number);
            return whole ? new KDataDouble(number) : nullptr;
        }
        case KDT_String:
            // Uses the text as typed, not the trimmed copy, so blanks around it stay part of the
            // value.
            return new KDataString(typed.toLocal8Bit().constData());
        default:
            return nullptr;
    }
}

}  // namespace

// The present set is made from the member m_presentValues, since the parameter of nearly the same
// name has been moved from. Members are initialised in the order of their declaration, so
// m_presentValues has to stay declared before m_presentSet.
CValueList::CValueList(KFeatureDataSet* dataSet, int field, std::vector<KRef<KData>> presentValues,
                       CUniqueRenderPage* page, QWidget* parent)
    : QDialog(parent ? parent : page),
      m_dataSet(dataSet),
      m_field(field),
      m_presentValues(std::move(presentValues)),
      m_presentSet(MakeValueSet(m_presentValues)),
      m_page(page),
      m_list(new QListWidget(this)),
      m_newValue(new QLineEdit(this)),
      m_complete(new QPushButton(tr("Complete List"), this)) {
    setObjectName(QStringLiteral("CValueList"));
    setWindowTitle(tr("Values"));
    m_list->setObjectName(QStringLiteral("list1014"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(true);
    m_complete->setObjectName(QStringLiteral("button1030"));
    connect(m_complete, &QPushButton::clicked, this, &CValueList::completeList);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("button2"));
    buttons->addButton(m_complete, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CValueList::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CValueList::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Select the value(s) to add:"), this));
    layout->addWidget(m_list, 1);
    layout->addWidget(createNewValueGroup());
    layout->addWidget(buttons);
    resize(340, 420);

    // Comes last because it uses the list and the Complete List button set up above.
    fillList(kListLimit);
}

CValueList::~CValueList() = default;

QWidget* CValueList::createNewValueGroup() {
    auto* group = new QGroupBox(tr("New Value"), this);
    m_newValue->setObjectName(QStringLiteral("edit1007"));
    auto* add = new QPushButton(tr("Add to list"), group);
    add->setObjectName(QStringLiteral("button1015"));
    connect(add, &QPushButton::clicked, this, &CValueList::addTypedValue);
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_newValue, 1);
    row->addWidget(add);
    return group;
}

// Reads from the first feature on each call. Values listed by an earlier call are refused by
// listValue, so completing the list adds no entry twice. A limit of 0 means no limit.
void CValueList::fillList(int limit) {
    m_moreValues = false;
    CFieldValueWalk walk(m_dataSet, m_field);
    CLongWork work(this, tr("Reading the values..."), walk.count());
    for (KRef<KData> value(walk.next()); value; value.reset(walk.next())) {
        if (!work.step(walk.done())) break;
        if (limit > 0 && m_list->count() >= limit) {
            // One more value than the list may hold: there are more.
            m_moreValues = true;
            break;
        }
        listValue(value.get());
    }
    m_complete->setEnabled(m_moreValues);
}

bool CValueList::listValue(const KData* value) {
    if (m_presentSet.contains(value)) return false;
    std::string text = FormatValueText(value);
    // Entries are told apart by their shown text, so two values that format alike give one entry.
    if (!m_listedTexts.insert(text).second) return false;
    // The list keeps a clone, as the caller's value lasts only until the next step of the walk.
    m_listed.emplace_back(value->clone());
    auto* entry = new CValueEntry(QString::fromLocal8Bit(text), m_listed.back().get());
    entry->setData(Qt::UserRole, int(m_listed.size()) - 1);
    m_list->addItem(entry);
    return true;
}

const KData* CValueList::valueOf(int row) const {
    const QListWidgetItem* entry = m_list->item(row);
    if (!entry) return nullptr;
    const int index = entry->data(Qt::UserRole).toInt();
    return index >= 0 && index < int(m_listed.size()) ? m_listed[std::size_t(index)].get()
                                                      : nullptr;
}

void CValueList::addTypedValue() {
    if (!m_dataSet || m_newValue->text().isEmpty()) return;
    const KRef<KData> value(typedValue(m_newValue->text(), m_dataSet->getFieldType(m_field)));
    // A text that gives no value, or one already present or listed, stays in the edit field for
    // the user to correct.
    if (!value || !listValue(value.get())) return;
    // The new entry is chosen, as the user typed it to add it.
    const QString text = QString::fromLocal8Bit(FormatValueText(value.get()));
    // Sorting may have put the entry in any row, so it is found by its formatted text, which
    // listValue keeps unique. Entries selected earlier stay selected.
    for (QListWidgetItem* entry : m_list->findItems(text, Qt::MatchExactly)) {
        entry->setSelected(true);
    }
    m_newValue->clear();
}

void CValueList::completeList() {
    fillList(0);
}

void CValueList::accept() {
    std::vector<const KData*> chosen;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected()) chosen.push_back(valueOf(row));
    }
    if (m_page) {
        for (const KData* value : chosen) {
            // The colour is asked for one value at a time: AddValueRow marks it as taken before
            // the next is drawn. It also ignores a null value, which valueOf can return.
            const KRef<kcp_paint> paint(NewFillPaint(m_page->NewValueColour()));
            m_page->AddValueRow(value, paint.get(), false);
        }
    }
    QDialog::accept();
}
