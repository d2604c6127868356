#pragma once
// The symbol editor as the program installs it (SetSymbolEditor): runs a
// CSymbolDlg on a copy of the paint and, on OK, makes the paint the edited
// one.

#include "common/symbol_editing.h"

class QWidget;
class kcp_paint;

bool RunSymbolEditor(QWidget* parent, kcp_paint& paint, int geometryType, bool showFontPage);
