/*
 * Routes each question to a replaceable function held for the whole process. If a replacement is
 * set, its answer is returned unchanged and no Qt dialog is built here; otherwise the Qt dialog
 * runs and blocks until answered.
 */
#include "symbol_editor/editor_hooks.h"

#include <QCoreApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>

namespace {

// A function-local static is built on first use, so a setter works however early it is called. The
// reference lets the setter assign to it.
CColorChooser& colorChooser() {
    static CColorChooser chooser;
    return chooser;
}

CBmpFileChooser& bmpFileChooser() {
    static CBmpFileChooser chooser;
    return chooser;
}

CEditorDialogRunner& dialogRunner() {
    static CEditorDialogRunner runner;
    return runner;
}

}  // namespace

bool ChooseColor(QWidget* parent, QColor* color) {
    if (colorChooser()) return colorChooser()(parent, color);
    // Qt's chooser always shows its custom-colour panel.
    const QColor chosen = QColorDialog::getColor(*color, parent);
    // QColorDialog reports Cancel as an invalid colour.
    if (!chosen.isValid()) return false;
    *color = chosen;
    return true;
}

QString ChooseBmpFile(QWidget* parent) {
    if (bmpFileChooser()) return bmpFileChooser()(parent);
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilter(QCoreApplication::translate("CSymbolEditor", "bmp file (*.bmp)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

int RunEditorDialog(QDialog* dialog) {
    if (dialogRunner()) return dialogRunner()(dialog);
    return dialog->exec();
}

// Storing an empty function makes the test in ChooseColor fail, which brings the Qt dialog back.
void SetColorChooser(CColorChooser chooser) {
    colorChooser() = std::move(chooser);
}
void SetBmpFileChooser(CBmpFileChooser chooser) {
    bmpFileChooser() = std::move(chooser);
}
void SetEditorDialogRunner(CEditorDialogRunner runner) {
    dialogRunner() = std::move(runner);
}
