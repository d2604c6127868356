/*
 * Joins a filter box, a table view and a few buttons to one CAttributeTableModel, and shows the
 * selected features on the map. The selection is first reduced to sorted row numbers; copying
 * turns these into text through the model's cached rows, while highlighting and zooming read the
 * features themselves and convert their geometry for the map. Sorting, and copying or zooming over
 * many rows, report to a progress object that can cancel them. The functions at the end look up
 * open windows by view and layer to show, find or close them.
 */
#include "attribute_table/attributes_table.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "attribute_table/attribute_table_model.h"
#include "attribute_table/attribute_values.h"
#include "attribute_table/work_progress.h"
#include "data/feature.h"
#include "data/feature_data_set.h"
#include "identify/map_shapes.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "shell/corvane_view.h"

namespace {

constexpr int kFidWidth = 100;
constexpr int kFieldWidth = 200;
// Progress is reported every so many rows.
constexpr int kReportEvery = 256;

// A cell as one field of tab-separated text: tabs and line breaks inside a
// value would start a new field or row.
QString tsvField(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Replacement is one for one, so a CR LF pair becomes two spaces.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

CAttributesTable::CAttributesTable(CCorvaneView* view, KFeatureLayer* layer, QWidget* parent)
    : QDialog(parent),
      m_view(view),
      m_model(new CAttributeTableModel(layer, this)),
      m_filter(new QLineEdit(this)),
      m_status(new QLabel(this)),
      m_table(new QTableView(this)) {
    setObjectName(QStringLiteral("CAttributesTable"));
    // Qt deletes the window some time after close() returns, through the event loop, so a closed
    // table can still be met for a while among the top-level widgets.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const QString name = layer && layer->getName() ? EngineText(layer->getName()) : QString();
    setWindowTitle(name.isEmpty() ? tr("Attribute Table") : tr("Attribute Table - %1").arg(name));

    m_filter->setObjectName(QStringLiteral("editFilter"));
    m_filter->setPlaceholderText(tr("Where clause, e.g. NAME = 'Ashe' OR AREA < 0.1"));
    m_filter->setClearButtonEnabled(true);
    m_status->setObjectName(QStringLiteral("labelStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(m_filter, &QLineEdit::returnPressed, this, &CAttributesTable::applyFilter);

    m_table->setObjectName(QStringLiteral("list1014"));
    // The table view handles the copy key itself, for the current cell only; the filter sees the
    // key before the view does.
    m_table->installEventFilter(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setShowGrid(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text per row, as a list control shows them.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    // The rows' header is set up before it meets the model: changing it
    // afterwards walks every one of a million rows.
    m_table->setModel(m_model);
    m_table->setColumnWidth(0, kFidWidth);
    for (int column = 1; column < m_model->columnCount(); ++column) {
        m_table->setColumnWidth(column, kFieldWidth);
    }
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CAttributesTable::headerClicked);
    // The view gets its selection model from setModel, so this connection has to come after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAttributesTable::highlightSelection);
    // The handler uses m_apply and m_zoom, which createButtons sets further down. That holds
    // because the model emits the signal from a timer, never during this constructor.
    connect(m_model, &CAttributeTableModel::dataSetLost, this, [this] {
        m_status->setText(tr("The data set is no longer open."));
        m_filter->setEnabled(false);
        m_apply->setEnabled(false);
        m_zoom->setEnabled(false);
        // A model reset drops the selection without emitting selectionChanged, so
        // highlightSelection does not run and the highlight is cleared here.
        if (m_view && m_highlighting) m_view->clearHighlight();
        m_highlighting = false;
    });
    // Every change of the map ends in a redraw: then the table sees whether
    // its layer is still there.
    connect(view, &CCorvaneView::redrawn, this, &CAttributesTable::closeIfLayerLeft);
    // Has to run before the layouts below, which take the button pointers it fills in.
    createButtons();

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("Filter:"), this));
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_apply);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_copy);
    buttonRow->addWidget(m_zoom);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_closeBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_status);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttonRow);
    resize(760, 480);
    showCount();
}

CAttributesTable::~CAttributesTable() = default;

// None of the buttons is a default button: Enter belongs to the filter box.
void CAttributesTable::createButtons() {
    m_apply = new QPushButton(tr("Apply"), this);
    m_apply->setObjectName(QStringLiteral("buttonApply"));
    connect(m_apply, &QPushButton::clicked, this, &CAttributesTable::applyFilter);
    m_copy = new QPushButton(tr("Copy"), this);
    m_copy->setObjectName(QStringLiteral("buttonCopy"));
    connect(m_copy, &QPushButton::clicked, this, &CAttributesTable::copySelection);
    m_zoom = new QPushButton(tr("Zoom to Selection"), this);
    m_zoom->setObjectName(QStringLiteral("buttonZoomSelection"));
    connect(m_zoom, &QPushButton::clicked, this, &CAttributesTable::zoomToSelection);
    m_closeBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_close = m_closeBox->button(QDialogButtonBox::Close);
    m_close->setObjectName(QStringLiteral("IDCANCEL"));
    // The Close button has the reject role, so the box reports it as rejected.
    connect(m_closeBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // click one of them.
    for (QPushButton* button : {m_apply, m_copy, m_zoom, m_close}) button->setAutoDefault(false);
}

KFeatureLayer* CAttributesTable::layer() const {
    return m_model->layer();
}

// Closing the visible window and pressing Escape both reach this through QDialog::reject, so
// clearing here covers either way. m_view is a QPointer and reads as null if the view was
// destroyed first.
void CAttributesTable::done(int result) {
    // The highlight belongs to the table's selection.
    if (m_view && m_highlighting) m_view->clearHighlight();
    m_highlighting = false;
    QDialog::done(result);
}

void CAttributesTable::keyPressEvent(QKeyEvent* event) {
    // QLineEdit emits returnPressed but lets the key travel on to the dialog, so Enter in the
    // filter box arrives here after the filter was applied. Other keys, Escape among them, keep
    // their QDialog meaning.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAttributesTable::closeIfLayerLeft() {
    // With no view or no map the loop does not run and the window closes, as it does when the
    // layer is not found.
    const KMap* map = m_view ? m_view->control()->getMap() : nullptr;
    for (int i = 0; map && i < int(map->getLayerCount()); ++i) {
        if (map->getLayer(i) == layer()) return;
    }
    close();
}

void CAttributesTable::showCount() {
    const int shown = m_model->rowCount();
    // The model stores the clause trimmed, so a box holding only spaces counts as no filter. With
    // a filter the line reads like "3 of 120 rows".
    if (m_model->filter().isEmpty()) {
        m_status->setText(shown == 1 ? tr("1 row") : tr("%1 rows").arg(shown));
    } else {
        m_status->setText(tr("%1 of %2 rows").arg(shown).arg(m_model->totalCount()));
    }
}

void CAttributesTable::applyFilter() {
    QString why;
    // On failure the model is unchanged, so the rows, the sort arrow and the typed clause all stay
    // for the user to correct.
    if (!m_model->setFilter(m_filter->text(), &why)) {
        m_status->setText(tr("Filter: %1").arg(why));
        return;
    }
    // A new filter puts the model back in FID order, so the arrow would point at a sort that is
    // gone.
    m_table->horizontalHeader()->setSortIndicatorShown(false);
    showCount();
}

std::unique_ptr<CWorkProgress> CAttributesTable::makeProgress(const QString& label) {
    if (m_progress) return m_progress(label);
    return std::make_unique<CDialogProgress>(this, label);
}

// With column 3 sorted, clicking 3 asks for column 0 and clicking 2 asks for 2; clicking the FID
// header asks for 0 whatever the present sort.
void CAttributesTable::headerClicked(int column) {
    // A second click on the sorted column brings back FID order.
    const int wanted = column == m_model->sortColumn() ? 0 : column;
    const QString name = m_model->headerData(column, Qt::Horizontal).toString();
    std::unique_ptr<CWorkProgress> progress = makeProgress(tr("Sorting by %1...").arg(name));
    const bool sorted = m_model->sortByColumn(wanted, *progress);
    QHeaderView* header = m_table->horizontalHeader();
    // After a cancelled sort the old order is still in place, so the arrow's visibility is kept as
    // it was.
    header->setSortIndicatorShown(sorted ? m_model->sortColumn() != 0
                                         : header->isSortIndicatorShown());
    if (sorted && m_model->sortColumn() != 0) {
        header->setSortIndicator(m_model->sortColumn(), Qt::AscendingOrder);
    }
}

// ---- Selection ----

std::vector<int> CAttributesTable::selectedRows(int limit) const {
    std::vector<int> rows;
    // Working from ranges costs one step per selected row; a list of selected indexes would hold
    // an entry for every cell.
    const QItemSelection selection = m_table->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // A negative limit means no limit. The break leaves only the inner loop, but each
            // later range then stops at its first row.
            if (limit >= 0 && int(rows.size()) >= limit) break;
            rows.push_back(row);
        }
    }
    // Ranges can come in any order and overlap: 5 to 7 followed by 2 to 5 gives 5, 6, 7, 2, 3, 4,
    // 5, which becomes 2 to 7. unique removes only neighbouring duplicates, so the sort must come
    // first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// An empty result means cancelled: a finished text has at least its header line.
QString CAttributesTable::selectionText() {
    const std::vector<int> rows = selectedRows(-1);
    QStringList lines;
    QStringList header;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        header << tsvField(m_model->headerData(column, Qt::Horizontal).toString());
    }
    lines << header.join(QLatin1Char('\t'));
    std::unique_ptr<CWorkProgress> progress;
    // A selection of up to 256 rows is copied without any progress object, so progress stays null
    // and the loop cannot be cancelled.
    if (rows.size() > std::size_t(kReportEvery)) progress = makeProgress(tr("Copying rows..."));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // For 600 rows this reports at 0, 256 and 512; a false answer is the request to cancel.
        if (progress && i % kReportEvery == 0 &&
            !progress->advance(qint64(i), qint64(rows.size()))) {
            return QString();
        }
        QStringList cells = m_model->rowTexts(rows[i]);
        for (QString& cell : cells) cell = tsvField(cell);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CAttributesTable::copySelection() {
    // Without this check an empty selection would replace the clipboard with a lone header line.
    if (!m_table->selectionModel()->hasSelection()) return;
    const QString text = selectionText();
    // After a cancel the clipboard keeps what it held before.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

// Runs on every selection change and rebuilds the whole highlight. Rows whose feature cannot be
// read or converted are left out.
void CAttributesTable::highlightSelection() {
    KFeatureDataSet* set = m_model->dataSet();
    if (!set || !m_view) return;
    const CLayerToMap convert(set->getCRS(), m_view->control()->getMap());
    std::vector<CMapShape> shapes;
    for (const int row : selectedRows(kMaxHighlighted)) {
        KRef<KFeature> feature(m_model->readFeature(row));
        if (!feature) continue;
        if (auto shape = convert.shapeOf(feature->getGeometry()))
            shapes.push_back(std::move(*shape));
    }
    // The flag is set before the shapes are moved away. An empty selection passes an empty list,
    // which replaces the earlier highlight, and leaves nothing for done() to clear.
    m_highlighting = !shapes.empty();
    m_view->setHighlight(std::move(shapes));
}

void CAttributesTable::zoomToSelection() {
    KFeatureDataSet* set = m_model->dataSet();
    if (!set || !m_view) return;
    const std::vector<int> rows = selectedRows(-1);
    if (rows.empty()) return;
    const CLayerToMap convert(set->getCRS(), m_view->control()->getMap());
    std::unique_ptr<CWorkProgress> progress;
    if (rows.size() > std::size_t(kReportEvery))
        progress = makeProgress(tr("Reading the selected features..."));
    KRect extent;
    bool any = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (progress && i % kReportEvery == 0 &&
            !progress->advance(qint64(i), qint64(rows.size()))) {
            // Cancelling leaves the map where it was, since the view moves only after the loop.
            return;
        }
        KRef<KFeature> feature(m_model->readFeature(rows[i]));
        if (!feature) continue;
        const std::optional<CMapShape> shape = convert.shapeOf(feature->getGeometry());
        if (!shape) continue;
        // Only the running box is kept, not every selected shape.
        const KRect box = ShapesExtent({*shape});
        // A box whose left lies beyond its right covers nothing, and merging its edges would spoil
        // the union.
        if (box.m_left > box.m_right) continue;
        // The first box is taken whole, so the starting value of extent never enters the result.
        // Boxes from 0 to 10 and from 5 to 20 then give left 0 and right 20.
        extent.m_left = any ? std::min(extent.m_left, box.m_left) : box.m_left;
        extent.m_right = any ? std::max(extent.m_right, box.m_right) : box.m_right;
        extent.m_bottom = any ? std::min(extent.m_bottom, box.m_bottom) : box.m_bottom;
        extent.m_top = any ? std::max(extent.m_top, box.m_top) : box.m_top;
        any = true;
    }
    // When no selected row gave a usable box, the view stays put.
    if (any) m_view->zoomToExtent(extent);
}

bool CAttributesTable::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from the table view, which would otherwise overwrite the
    // clipboard with its current cell. The key is consumed even when no row is selected.
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The open tables ----

namespace {

// Every table window, open or closing: the windows themselves are the list.
QList<CAttributesTable*> tableWindows() {
    // The result is a separate list, so callers can close windows while walking it.
    QList<CAttributesTable*> tables;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* table = qobject_cast<CAttributesTable*>(window)) tables << table;
    }
    return tables;
}

}  // namespace

CAttributesTable* FindAttributeTable(const CCorvaneView* view, const KLayer* layer) {
    for (CAttributesTable* table : tableWindows()) {
        // A closed table is only waiting to be deleted.
        if (table->isVisible() && table->view() == view && table->layer() == layer) return table;
    }
    return nullptr;
}

CAttributesTable* ShowAttributeTable(CCorvaneView* view, KFeatureLayer* layer, QWidget* parent) {
    // The lookup ignores tables already closed, so asking again while one waits for deletion opens
    // a new window.
    CAttributesTable* table = FindAttributeTable(view, layer);
    if (!table) {
        table = new CAttributesTable(view, layer, parent);
        table->show();
    }
    table->raise();
    table->activateWindow();
    return table;
}

void CloseAttributeTables(const KLayer* layer) {
    // Matches on the layer alone, so tables opened from different views are closed alike.
    for (CAttributesTable* table : tableWindows()) {
        if (table->layer() == layer) table->close();
    }
}

void CloseAllAttributeTables() {
    for (CAttributesTable* table : tableWindows()) table->close();
}
