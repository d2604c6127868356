#pragma once
// Progress of long work on the user-interface thread (sorting a table,
// reading the geometries of a large selection). The work reports how far
// it is; the answer says whether to go on. The program shows a cancellable
// progress dialog after half a second; tests answer without a dialog.

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

class CWorkProgress {
public:
    virtual ~CWorkProgress() = default;
    // done of total steps are finished; false: the user cancelled.
    virtual bool advance(qint64 done, qint64 total) = 0;
};

// The progress dialog: appears after half a second, closes when the work
// ends (with this object).
class CDialogProgress : public CWorkProgress {
public:
    CDialogProgress(QWidget* parent, const QString& label);
    ~CDialogProgress() override;
    bool advance(qint64 done, qint64 total) override;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
