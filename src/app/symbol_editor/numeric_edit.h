#pragma once
// The numeric edits of the symbol editor: digits only, and the number they
// hold, 0 when they are empty.

#include <QLineEdit>

// A one-line edit that takes up to nine digits (so its number always fits).
QLineEdit* MakeNumericEdit(const QString& objectName, QWidget* parent);
// The edit's number; 0 for an empty edit or a text that is no number.
int NumberIn(const QLineEdit* edit);
// Shows the number without letting the edit announce a change.
void ShowNumber(QLineEdit* edit, int number);
