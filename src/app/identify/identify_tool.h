#pragma once
// CIdentifyTool: a click lists the features under the cursor (within a few
// pixels) of every visible feature layer, top layer first, and highlights
// them in the view; the view passes the list on (CCorvaneView::identified)
// to the identify panel.

#include "shell/map_tools.h"

class CIdentifyTool : public CMapTool {
public:
    explicit CIdentifyTool(CCorvaneView* view) : CMapTool(view) {}
    void OnLButtonUp(int flags, int x, int y) override;
    int OnSetCursor() override;
};
