#pragma once
// CMessageBar: the strip above the map that tells what went wrong without
// stopping the user: a data file that could not be added, records that
// could not be read, a raster that failed to draw. It stays until the user
// closes it; further messages are added to it, and a message already shown
// for this map is not shown again (every redraw of a damaged layer meets
// the same records).

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

class CMessageBar : public QFrame {
    Q_OBJECT

public:
    explicit CMessageBar(QWidget* parent = nullptr);

    // Shows the messages (those not yet shown since the last forget()).
    void showMessages(const QStringList& messages);
    void showMessage(const QString& message) { showMessages({message}); }
    // Hides the bar; the messages stay known, so they do not come back.
    void dismiss();
    // A new map: every message may be shown again.
    void forget();

    // What the bar shows now, one message per line.
    QStringList messages() const { return m_shown; }
    QToolButton* closeButton() const { return m_close; }

private:
    QLabel* m_text;
    QToolButton* m_close;
    QStringList m_shown;
    QStringList m_known;
};
