#include "symbol_editor/font_faces.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QSignalBlocker>
#include <algorithm>

QStringList EnumeratedFaces() {
    return QFontDatabase::families();
}

void FillFaceNames(QComboBox* combo) {
    QStringList faces = EnumeratedFaces();
    // Only an entry with exactly the same text is left out, so a face whose
    // name begins another's ("Liberation Sans", "Liberation Sans Narrow")
    // keeps its own entry.
    faces.removeDuplicates();
    std::sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(faces);
    combo->setCurrentIndex(-1);
}

void SelectFaceStartingWith(QComboBox* combo, const QString& name) {
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(name, Qt::CaseInsensitive)) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(i);
            return;
        }
    }
}
