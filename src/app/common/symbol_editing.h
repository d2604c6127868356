#pragma once
// The one way to edit a symbol: the legend of the layer list and the render
// pages call EditSymbol; the symbol editor installs itself at start-up.

#include <functional>

class QWidget;
class kcp_paint;

// Edits the paint in place; answers true when the user chose OK (the paint
// is then the edited one) and false otherwise (the paint is unchanged).
// geometryType is the layer's (1 point, 2 line, 3 polygon, 4 multipoint);
// showFontPage adds the page of the paint's label font.
using CSymbolEditorFunction =
    std::function<bool(QWidget* parent, kcp_paint& paint, int geometryType, bool showFontPage)>;

// Installs the editor (none removes it).
void SetSymbolEditor(CSymbolEditorFunction editor);
// False, with the paint unchanged, while no editor is installed.
bool EditSymbol(QWidget* parent, kcp_paint& paint, int geometryType, bool showFontPage);
