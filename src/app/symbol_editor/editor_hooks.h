#pragma once
// The symbol editor's questions to the user: the colour chooser, the bitmap
// file dialog and the modal run of an editor dialog. Each goes through one
// function here, so a test can answer in place of a person.

#include <QColor>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Opens the colour chooser on the colour; true with the chosen colour in it
// on OK, false (the colour untouched) on Cancel.
bool ChooseColor(QWidget* parent, QColor* color);
// The bitmap file picked in the file-open dialog, or an empty text.
QString ChooseBmpFile(QWidget* parent);
// Runs the dialog modally and answers its result (QDialog::Accepted or
// QDialog::Rejected).
int RunEditorDialog(QDialog* dialog);

// Replacements for the three above; none restores the real dialogs.
using CColorChooser = std::function<bool(QWidget* parent, QColor* color)>;
using CBmpFileChooser = std::function<QString(QWidget* parent)>;
using CEditorDialogRunner = std::function<int(QDialog* dialog)>;
void SetColorChooser(CColorChooser chooser);
void SetBmpFileChooser(CBmpFileChooser chooser);
void SetEditorDialogRunner(CEditorDialogRunner runner);
