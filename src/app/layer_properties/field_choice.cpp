#include "layer_properties/field_choice.h"

#include <QComboBox>

int FindFieldEntry(const QComboBox& fields, const QString& name, int first) {
    // Fields named alike in another case (NAME beside name) both stay
    // reachable: the exact spelling wins over the first look-alike.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int entry = first; entry < fields.count(); ++entry) {
            if (fields.itemText(entry).compare(name, sensitivity) == 0) return entry;
        }
    }
    return -1;
}
