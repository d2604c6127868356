#pragma once
// The face names the font and glyph pages offer.

#include <QString>
#include <QStringList>

class QComboBox;

// Every font family the system reports, in the order it reports them.
QStringList EnumeratedFaces();
// Fills the drop-down with the enumerated faces, each exact name once,
// sorted; nothing is selected afterwards. No signal is sent.
void FillFaceNames(QComboBox* combo);
// Selects the first entry that begins with the name, ignoring case; when
// none does, the selection stays as it was. No signal is sent.
void SelectFaceStartingWith(QComboBox* combo, const QString& name);
