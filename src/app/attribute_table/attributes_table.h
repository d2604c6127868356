#pragma once
// CAttributesTable ("Attribute Table"): the attributes of every feature of
// a feature layer, one row per feature, read from the data set only as the
// rows come into view (CAttributeTableModel).
//
// The table is a window of its own beside the map, not a modal dialog:
// several can be open at once (one per layer), and the map stays usable
// behind them. It holds its layer and the layer's data set, and closes
// itself when the layer leaves the view's map (removed, or the map replaced
// by New or Open); the shell may also close tables at once through
// CloseAttributeTables and CloseAllAttributeTables.
//
// Above the table a filter box takes a where clause (the syntax of
// corvane-cli info --where), applied by Enter or "Apply"; the line under it
// tells how many rows match or why a clause does not read. Enter never
// closes the window. A click on a column header sorts by it, a second click
// brings back FID order. Ctrl+C or "Copy" copies the selected rows as
// tab-separated text. Selected features are highlighted in the map view;
// "Zoom to Selection" fits the view to them. "Close" closes the window.
//
// User-interface thread only.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class CAttributeTableModel;
class CCorvaneView;
class CWorkProgress;
class KFeatureLayer;
class KLayer;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class CAttributesTable : public QDialog {
    Q_OBJECT

public:
    // A table window over the layer, not shown yet; it deletes itself when
    // closed. ShowAttributeTable opens one or raises the one already open.
    CAttributesTable(CCorvaneView* view, KFeatureLayer* layer, QWidget* parent = nullptr);
    ~CAttributesTable() override;

    CAttributeTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLineEdit* filterEdit() const { return m_filter; }
    QLabel* statusLabel() const { return m_status; }
    KFeatureLayer* layer() const;
    CCorvaneView* view() const { return m_view; }

    // Applies the filter box's clause ("Apply" and Enter in the box).
    void applyFilter();
    // As a click on the column's header.
    void headerClicked(int column);
    // The selected rows as tab-separated text, a header line first; also
    // put on the clipboard by copySelection.
    QString selectionText();
    void copySelection();
    void zoomToSelection();

    // Long work reports here; the program shows a progress dialog. Tests
    // give their own (to cancel without a person).
    using ProgressFactory = std::function<std::unique_ptr<CWorkProgress>(const QString& label)>;
    void setProgressFactory(ProgressFactory factory) { m_progress = std::move(factory); }

    // Features highlighted at most: the highlight of a huge selection shows
    // its first rows; Zoom to Selection still covers all of it.
    static constexpr int kMaxHighlighted = 2000;

protected:
    // Ctrl+C in the table copies whole rows, not just the current cell.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter and Return stop here: they apply the filter, never close.
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void createButtons();
    void showCount();
    void highlightSelection();
    void closeIfLayerLeft();
    std::vector<int> selectedRows(int limit) const;
    std::unique_ptr<CWorkProgress> makeProgress(const QString& label);

    QPointer<CCorvaneView> m_view;
    CAttributeTableModel* m_model;
    QLineEdit* m_filter;
    QLabel* m_status;
    QTableView* m_table;
    QPushButton* m_apply = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_zoom = nullptr;
    QDialogButtonBox* m_closeBox = nullptr;
    QPushButton* m_close = nullptr;
    // Whether the view's highlight is this table's selection.
    bool m_highlighting = false;
    ProgressFactory m_progress;
};

// Shows the attribute table of the layer in the view: the window already
// open on it is raised, else a new one opens beside the parent.
CAttributesTable* ShowAttributeTable(CCorvaneView* view, KFeatureLayer* layer, QWidget* parent);
// The table open on the layer in the view; none.
CAttributesTable* FindAttributeTable(const CCorvaneView* view, const KLayer* layer);
// Closes the tables open on the layer (before it leaves the map).
void CloseAttributeTables(const KLayer* layer);
// Closes every attribute table (before the map is replaced).
void CloseAllAttributeTables();
