/*
 * Keeps one editor function for the whole program and forwards each request to it; with none
 * installed the answer is false.
 */
#include "common/symbol_editing.h"

namespace {

// Built on first use, so an editor can be installed even during static initialisation.
CSymbolEditorFunction& installedEditor() {
    static CSymbolEditorFunction editor;
    return editor;
}

}  // namespace

void SetSymbolEditor(CSymbolEditorFunction editor) { installedEditor() = std::move(editor); }

bool EditSymbol(QWidget* parent, kcp_paint& paint, int geometryType, bool showFontPage) {
    return installedEditor() && installedEditor()(parent, paint, geometryType, showFontPage);
}
