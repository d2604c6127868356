#pragma once
// CAttributesTable ("Attributes Table"): the attributes of every feature of
// a feature layer, one row per feature, read from the data set only as the
// rows come into view (CAttributeTableModel).
//
// Above the table a filter box takes a where clause (the syntax of
// corvane-cli info --where); the line under it tells how many rows match or
// why a clause does not read. A click on a column header sorts by it, a
// second click brings back FID order. Ctrl+C or "Copy" copies the selected
// rows as tab-separated text. Selected features are highlighted in the map
// view; "Zoom to Selection" fits the view to them. "确定" and "取消" both
// just close the table.

#include <QDialog>
#include <functional>
#include <memory>

class CAttributeTableModel;
class CCorvaneView;
class CWorkProgress;
class KFeatureLayer;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class CAttributesTable : public QDialog {
    Q_OBJECT

public:
    CAttributesTable(CCorvaneView* view, KFeatureLayer* layer, QWidget* parent = nullptr);
    ~CAttributesTable() override;

    CAttributeTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLineEdit* filterEdit() const { return m_filter; }
    QLabel* statusLabel() const { return m_status; }

    // Applies the filter box's clause (Enter in the box does the same).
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
    void done(int result) override;

private:
    void showCount();
    void highlightSelection();
    std::vector<int> selectedRows(int limit) const;
    std::unique_ptr<CWorkProgress> makeProgress(const QString& label);

    CCorvaneView* m_view;
    CAttributeTableModel* m_model;
    QLineEdit* m_filter;
    QLabel* m_status;
    QTableView* m_table;
    QPushButton* m_zoom;
    ProgressFactory m_progress;
};
