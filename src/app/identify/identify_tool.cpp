/*
 * Turns a mouse release into an identify query at that pixel and hands the result to the view.
 */
#include "identify/identify_tool.h"

#include "identify/identify_query.h"
#include "shell/corvane_view.h"

void CIdentifyTool::OnLButtonUp(int, int x, int y) {
    m_view->showIdentified(IdentifyAt(*m_view->control(), x, y));
}

int CIdentifyTool::OnSetCursor() {
    m_view->setCursor(Qt::WhatsThisCursor);
    return 0;
}
