/*
 * Makes line edits for whole numbers and moves values in and out of them; showing a value is kept
 * silent so that it is not taken for an edit.
 */
#include "symbol_editor/numeric_edit.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

QLineEdit* MakeNumericEdit(const QString& objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    // The largest text, 999999999, stays below the 2147483647 of a 32-bit int.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    return edit;
}

int NumberIn(const QLineEdit* edit) {
    bool ok = false;
    const int number = edit->text().toInt(&ok);
    return ok ? number : 0;
}

void ShowNumber(QLineEdit* edit, int number) {
    const QSignalBlocker quiet(edit);
    edit->setText(QString::number(number));
}
