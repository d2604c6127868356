#pragma once
// CHelpWindow (F1): the user's part of the README (from "The desktop
// program" to the tree's map), shown in a window of its own beside the map.

#include <QDialog>

class QTextBrowser;

class CHelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    // The help text: the README's user sections, without its pictures
    // (they live beside the README, not in the program).
    static QString helpText();

private:
    QTextBrowser* m_browser;
};
