#include "symbol_editor/symbol_editor.h"

#include "symbol_editor/editor_hooks.h"
#include "symbol_editor/symbol_dlg.h"

bool RunSymbolEditor(QWidget* parent, kcp_paint& paint, int geometryType, bool showFontPage) {
    CSymbolDlg dialog(paint, geometryType, showFontPage, parent);
    if (RunEditorDialog(&dialog) != QDialog::Accepted) return false;
    // The edited parts change hands: the dialog lets go of them when it
    // closes, leaving the caller's paint their only holder.
    const kcp_paint& edited = dialog.paint();
    paint.m_pen = edited.m_pen;
    paint.m_brush = edited.m_brush;
    paint.m_font = edited.m_font;
    paint.m_pointstyle = edited.m_pointstyle;
    return true;
}
