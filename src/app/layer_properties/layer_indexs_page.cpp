/*
 * Lists a data set's fields with a tick for each one that has an index, and rebuilds the indexes
 * when the ticks change. Load remembers the fields indexed at the start; Apply compares them with
 * the ticked ones and, if they differ, has rebuildIndexes drop and build anew. Afterwards the
 * ticks and the remembered list are read back from the data set. Throughout, row k stands for
 * field k, so the rows must not be sorted or moved.
 */
#include "layer_properties/layer_indexs_page.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/engine_errors.h"
#include "common/user_messages.h"
#include "data/feature_data_set.h"
#include "layer_properties/long_work.h"

CLayerIndexsPage::CLayerIndexsPage(QWidget* parent)
    : CLayerPropertyPage(parent), m_fields(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("CLayerIndexsPage"));
    m_fields->setObjectName(QStringLiteral("list1044"));
    m_fields->setRootIsDecorated(false);
    m_fields->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fields->setHeaderLabels({tr("Fields")});
    m_fields->setColumnWidth(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
}

// Rows and remembered fields are appended, not replaced, so this expects an empty list. A field
// without a name gets a blank, unticked row.
void CLayerIndexsPage::Load() {
    const KFeatureDataSet* set = dataSet();
    const int count = set ? set->getFieldCount() : 0;
    for (int k = 0; k < count; ++k) {
        const char* name = set->getFieldName(k);
        auto* row = new QTreeWidgetItem(m_fields, {QString::fromLocal8Bit(name ? name : "")});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        const bool indexed = name && set->hasIndex(name) != 0;
        row->setCheckState(0, indexed ? Qt::Checked : Qt::Unchecked);
        if (indexed) m_indexedAtOpening.push_back(k);
    }
}

// The fields come out in rising order, as in m_indexedAtOpening, so comparing the two vectors
// compares the sets.
std::vector<int> CLayerIndexsPage::checkedFields() const {
    std::vector<int> fields;
    for (int k = 0; k < m_fields->topLevelItemCount(); ++k) {
        if (m_fields->topLevelItem(k)->checkState(0) == Qt::Checked) fields.push_back(k);
    }
    return fields;
}

void CLayerIndexsPage::Apply(bool&) {
    // Cleared before the early return, so names from a former Apply do not linger.
    m_failed.clear();
    const std::vector<int> fields = checkedFields();
    if (!dataSet() || fields == m_indexedAtOpening) return;
    rebuildIndexes(fields);
    // The page opens afresh from what the data set now holds.
    m_indexedAtOpening.clear();
    for (int k = 0; k < m_fields->topLevelItemCount(); ++k) {
        const char* name = dataSet()->getFieldName(k);
        const bool indexed = name && dataSet()->hasIndex(name) != 0;
        m_fields->topLevelItem(k)->setCheckState(0, indexed ? Qt::Checked : Qt::Unchecked);
        if (indexed) m_indexedAtOpening.push_back(k);
    }
}

void CLayerIndexsPage::rebuildIndexes(const std::vector<int>& fields) {
    KFeatureDataSet* set = dataSet();
    CEngineErrors errors;
    // All indexes go, so fields that stay ticked are built again too, and with nothing ticked this
    // drop is the whole job.
    set->dropIndexes();
    const int records = set->getFeatureCount();
    // Progress runs over records times fields: 1000 records and 3 fields make 3000 steps, and
    // record 250 of the second field is step 1250. The products are 64-bit and capped, since they
    // can exceed an int.
    CLongWork work(this, tr("Building indexes..."),
                   int(std::min<long long>(1LL * records * int(fields.size()), INT32_MAX)));
    for (std::size_t i = 0; i < fields.size() && !work.wasCancelled(); ++i) {
        const char* name = set->getFieldName(fields[i]);
        const long long before = 1LL * records * int(i);
        const KIndexProgress progress = [&work, before](int done, int) {
            return work.step(int(std::min<long long>(before + done, INT32_MAX)));
        };
        if (!name || set->createIndex(name, progress) != 1) {
            // A build that ends because the user cancelled is not reported as a failure.
            if (!work.wasCancelled()) m_failed << QString::fromLocal8Bit(name ? name : "");
        }
    }
    if (m_failed.isEmpty()) return;
    QString text = tr("Could not build the index of %1.").arg(m_failed.join(QStringLiteral(", ")));
    if (!errors.messages().isEmpty()) text += QLatin1Char('\n') + errors.text();
    TellUser(this, text, QMessageBox::Warning);
}
