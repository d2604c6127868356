#include "attribute_table/work_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

// The dialog's range is an int: large totals are shown in thousandths.
constexpr int kSteps = 1000;

}  // namespace

CDialogProgress::CDialogProgress(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(
          label, QCoreApplication::translate("CDialogProgress", "Cancel"), 0, kSteps, parent)) {
    m_dialog->setObjectName(QStringLiteral("progressWork"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

CDialogProgress::~CDialogProgress() = default;

bool CDialogProgress::advance(qint64 done, qint64 total) {
    const int step = total > 0 ? int(done * kSteps / total) : kSteps;
    // A modal progress dialog handles pending events (the Cancel button)
    // whenever its value changes.
    if (step != m_dialog->value()) m_dialog->setValue(step);
    return !m_dialog->wasCanceled();
}
