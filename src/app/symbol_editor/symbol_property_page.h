#pragma once
// The two page families of the symbol editor. Every page edits the paint (or
// element) of its dialog in place; after each change it tells the page that
// hosts it through OnPaintChanged, and the change travels up to the dialog,
// which redraws its preview.

#include <QWidget>

class kcp_element;
class kcp_paint;

// A page editing some part of a paint.
class CSymbolPropertyPage : public QWidget {
    Q_OBJECT

public:
    // parentPage is the page told about changes (none for the pages the
    // dialog hosts itself).
    CSymbolPropertyPage(CSymbolPropertyPage* parentPage, QWidget* parent);

    // Stores the paint (not owned) and shows it in the page's controls.
    virtual void SetPaint(kcp_paint* paint);
    // Called by a hosted page after it changed the paint. Nothing here.
    virtual void OnPaintChanged();

    kcp_paint* paint() const { return m_paint; }

protected:
    // Tells the hosting page that the paint changed.
    void paintChanged();

    kcp_paint* m_paint = nullptr;

private:
    CSymbolPropertyPage* m_parentPage;
};

// A page editing the shape of an element marker.
class CElementPage : public QWidget {
    Q_OBJECT

public:
    CElementPage(CSymbolPropertyPage* parentPage, QWidget* parent);

    // Stores the element (not owned) and shows it in the page's controls.
    virtual void SetElement(kcp_element* element);
    virtual void OnPaintChanged();

protected:
    void paintChanged();

    kcp_element* m_element = nullptr;

private:
    CSymbolPropertyPage* m_parentPage;
};
