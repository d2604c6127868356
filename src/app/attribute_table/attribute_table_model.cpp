/*
 * Serves the records of a layer's data set to a Qt view as table rows. A view row is turned into a
 * cursor position through m_order, and its cells come from a cached block of texts or, when the
 * block is not there, from a seek and read on the shared cursor. Filtering replaces the cursor and
 * forgets the order; sorting replaces the order alone; both do so inside a model reset and empty
 * the cache. The read paths are const and check first that the layer still has the same data set;
 * loseDataSet winds the model down when it does not.
 */
#include "attribute_table/attribute_table_model.h"

#include <QTimer>

#include "attribute_table/attribute_values.h"
#include "attribute_table/column_sort.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "data/index/where_parser.h"
#include "kcp/kcp_text.h"
#include "map/feature_layer.h"

namespace {

QString positionText(int position) {
    return QString::number(position);
}

// The first field the clause names that the data set lacks; empty when it
// has them all. Such a clause would silently show no row.
QString missingField(const KFieldFilter& filter, const KFeatureDataSet& dataSet) {
    // A leaf is checked by its own field name. Any other node asks child 0 before child 1, so the
    // first unknown name met depth first is reported, and a null child counts as nothing missing.
    if (filter.getNodeKind() == KATTRIBUTE_LEAF) {
        return dataSet.getFieldIndex(filter.getFieldName()) < 0 ? EngineText(filter.getFieldName())
                                                                : QString();
    }
    for (const int which : {0, 1}) {
        const KFieldFilter* child = filter.getChild(which);
        const QString missing = child ? missingField(*child, dataSet) : QString();
        if (!missing.isEmpty()) return missing;
    }
    return QString();
}

}  // namespace

CAttributeTableModel::CAttributeTableModel(KFeatureLayer* layer, QObject* parent)
    : QAbstractTableModel(parent), m_layer(layer) {
    m_dataSet.reset(layer ? layer->getFeatureDataSet() : nullptr);
    // Without a data set the model stays valid but bare: no rows, and the FID column alone.
    if (!m_dataSet) return;
    for (int i = 0; i < m_dataSet->getFieldCount(); ++i) {
        m_fieldNames << EngineText(m_dataSet->getFieldName(i));
    }
    m_cursor.reset(m_dataSet->query(nullptr, nullptr));
    m_count = m_cursor ? m_cursor->getCount() : 0;
}

CAttributeTableModel::~CAttributeTableModel() = default;

int CAttributeTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int CAttributeTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + int(m_fieldNames.size());
}

QVariant CAttributeTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal) return QVariant();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return QVariant();
    if (section == 0) return QStringLiteral("FID");
    return m_fieldNames.value(section - 1);
}

QVariant CAttributeTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count) return QVariant();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return QVariant();
    // This comes before the cache lookup, so cells already cached go blank too once the set is
    // closed.
    if (!dataSet()) {
        loseDataSet();
        return QVariant();
    }
    if (index.column() == 0) return positionText(positionOf(index.row()));
    return cachedRow(index.row()).value(index.column() - 1);
}

int CAttributeTableModel::totalCount() const {
    const KFeatureDataSet* set = dataSet();
    return set ? set->getFeatureCount() : 0;
}

KFeatureDataSet* CAttributeTableModel::dataSet() const {
    // m_dataSet keeps its own reference and stays non-null after a close, so only the comparison
    // with the layer's present set tells that it was closed.
    if (!m_dataSet || !m_layer || m_layer->getFeatureDataSet() != m_dataSet.get()) return nullptr;
    return m_dataSet.get();
}

int CAttributeTableModel::cachedRows() const {
    int rows = 0;
    for (const auto& entry : m_blocks) rows += int(entry.second.rows.size());
    return rows;
}

int CAttributeTableModel::positionOf(int row) const {
    // With m_order {2, 0, 1}, row 0 shows the record at position 2 and its FID cell reads 2.
    return m_order.empty() ? row : m_order[std::size_t(row)];
}

// ---- Reading rows ----

const CAttributeTableModel::Row& CAttributeTableModel::cachedRow(int row) const {
    // Row 130 falls in block 2, which starts at row 128, at offset 2. With 150 rows in all, that
    // last block holds only rows 128 to 149.
    const int number = row / kBlockRows;
    auto found = m_blocks.find(number);
    if (found != m_blocks.end()) {
        // splice moves the list node to the front without invalidating iterators, so the age
        // stored in the block stays right.
        m_ages.splice(m_ages.begin(), m_ages, found->second.age);
        return found->second.rows[std::size_t(row % kBlockRows)];
    }
    // The oldest block leaves before a new one enters, which caps the cache at 32 blocks of 64
    // rows, 2048 rows. The map and the age list must lose the same number together.
    if (int(m_blocks.size()) >= kCachedBlocks) {
        m_blocks.erase(m_ages.back());
        m_ages.pop_back();
    }
    Block block;
    const int first = number * kBlockRows;
    const int last = std::min(first + kBlockRows, m_count);
    block.rows.reserve(std::size_t(last - first));
    for (int r = first; r < last; ++r) block.rows.push_back(readRow(positionOf(r)));
    m_ages.push_front(number);
    block.age = m_ages.begin();
    return m_blocks.emplace(number, std::move(block)).first->second.rows[std::size_t(row - first)];
}

CAttributeTableModel::Row CAttributeTableModel::readRow(int position) const {
    Row row;
    const int fields = int(m_fieldNames.size());
    KRef<KFeature> feature;
    if (dataSet() && m_cursor) {
        // Every read seeks first, so the cursor may be left anywhere by another caller. After
        // seek(7) and one nextFeature the position should be 8; 9 means that record 7 was passed
        // over.
        m_cursor->seek(position);
        feature.reset(m_cursor->nextFeature());
        // A driver that passes over a record it cannot read has moved on to
        // another record: that is not this row's.
        if (m_cursor->getPosition() != position + 1) feature.reset();
    } else {
        loseDataSet();
    }
    // A record that cannot be read shows "null" in every field; the table
    // goes on with the next.
    for (int j = 0; j < fields; ++j) {
        row << FormatAttributeValue(feature ? feature->getValue(j) : nullptr);
    }
    return row;
}

QStringList CAttributeTableModel::rowTexts(int row) const {
    if (row < 0 || row >= m_count) return {};
    if (!dataSet()) {
        loseDataSet();
        return {};
    }
    return QStringList{positionText(positionOf(row))} + cachedRow(row);
}

// Goes past the cache, which holds only texts, and applies the same position check as readRow.
// detach hands the reference to the caller instead of dropping it when the local KRef ends.
KFeature* CAttributeTableModel::readFeature(int row) const {
    if (row < 0 || row >= m_count || !dataSet() || !m_cursor) return nullptr;
    const int position = positionOf(row);
    m_cursor->seek(position);
    KRef<KFeature> feature(m_cursor->nextFeature());
    if (m_cursor->getPosition() != position + 1) return nullptr;
    return feature.detach();
}

void CAttributeTableModel::dropBlocks() {
    // Both go together: each block holds an iterator into m_ages.
    m_blocks.clear();
    m_ages.clear();
}

// The data set was closed under the table: the cursor points into it, so it
// goes at once; the rows go once the view has finished asking for cells.
void CAttributeTableModel::loseDataSet() const {
    // A single repaint can ask for many cells; the flag lets only the first of them schedule the
    // reset and the signal.
    if (m_lost) return;
    m_lost = true;
    auto* self = const_cast<CAttributeTableModel*>(this);
    self->m_cursor.reset();
    // Resetting inside data() would change the model while the view is reading it. The model is
    // the timer's context object, so the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, self, [self] {
        self->beginResetModel();
        self->m_count = 0;
        self->m_order.clear();
        self->dropBlocks();
        self->endResetModel();
        emit self->dataSetLost();
    });
}

// ---- Filter and sort ----

bool CAttributeTableModel::setFilter(const QString& clause, QString* why) {
    KFeatureDataSet* set = dataSet();
    if (!set) {
        if (why) *why = tr("The data set is no longer open.");
        loseDataSet();
        return false;
    }
    // Whatever can reject the clause happens before beginResetModel, so a failure leaves cursor,
    // order and clause untouched. A blank clause keeps the filter null, which queries every
    // record.
    std::unique_ptr<KFieldFilter> filter;
    if (!clause.trimmed().isEmpty()) {
        // The same reading of a clause as corvane-cli info --where: the
        // clause in the engine's encoding.
        std::string error;
        filter = KParseWhereClause(KCPUTF8ToAnsi(clause.toUtf8().constData()).c_str(), error);
        if (!filter) {
            if (why) *why = QString::fromStdString(error);
            return false;
        }
        const QString missing = missingField(*filter, *set);
        if (!missing.isEmpty()) {
            if (why) {
                const QString name = m_layer->getName() ? EngineText(m_layer->getName())
                                                        : EngineText(set->getName());
                *why = tr("%1 has no field \"%2\"").arg(name, missing);
            }
            return false;
        }
    }
    beginResetModel();
    // The old cursor is let go here while m_filterObject still holds the filter it was made with;
    // moving the new filter in first would destroy that one too early.
    m_cursor.reset(set->query(filter.get(), nullptr));
    m_filterObject = std::move(filter);
    m_clause = clause.trimmed();
    m_count = m_cursor ? m_cursor->getCount() : 0;
    // The order holds positions in the old cursor, which mean other records, or none, in the new
    // one.
    m_order.clear();
    m_sortColumn = 0;
    dropBlocks();
    endResetModel();
    return true;
}

bool CAttributeTableModel::sortByColumn(int column, CWorkProgress& progress) {
    const int field = column - 1;
    std::vector<int> order;
    if (field >= 0 && field < int(m_fieldNames.size()) && m_cursor && dataSet()) {
        // Sorting works on the cursor, not on the present m_order, so sorts do not build on one
        // another. A cancelled sort returns before the reset.
        std::optional<std::vector<int>> sorted = SortCursorByField(*m_cursor, field, progress);
        if (!sorted) return false;
        order = std::move(*sorted);
    } else {
        // Records FID order rather than a column number that has no field.
        column = 0;
    }
    beginResetModel();
    m_order = std::move(order);
    m_sortColumn = column;
    // Blocks are keyed by view row, and the same row now stands for another record.
    dropBlocks();
    endResetModel();
    return true;
}
