/*
 * Sets how many rows the opened list shows, leaving a null list or a count below one alone.
 */
#include "common/combo_height.h"

#include <QComboBox>

void SetComboDropHeight(QComboBox* list, int n) {
    if (list && n > 0) list->setMaxVisibleItems(n);
}
