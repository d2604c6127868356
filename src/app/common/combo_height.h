#pragma once
// Sizes a drop-down list so that n entries show when it opens.

class QComboBox;

void SetComboDropHeight(QComboBox* list, int n);
