/*
 * Collects warning lines in a strip that stays hidden until there is something to tell. m_shown
 * holds what the bar displays now, m_known what has been accepted since the last forget().
 * showMessages adds to both, dismiss empties just the first, and forget empties both.
 */
#include "shell/message_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

// More lines than this make the bar taller than it is useful; the rest are
// counted.
constexpr int kLinesShown = 4;

}  // namespace

CMessageBar::CMessageBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("messageBar"));
    setFrameShape(QFrame::StyledPanel);
    // Without this the Window colour set below would not be painted behind the labels.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 243, 205));
    colours.setColor(QPalette::WindowText, QColor(102, 77, 3));
    setPalette(colours);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("messageBarText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("messageBarClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setToolTip(tr("Close"));
    connect(m_close, &QToolButton::clicked, this, &CMessageBar::dismiss);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    // An explicit hide keeps the bar out of sight when its parent window is shown.
    hide();
}

void CMessageBar::showMessages(const QStringList& messages) {
    bool added = false;
    for (const QString& message : messages) {
        // m_known grows inside the loop, so a text repeated within one call is dropped too.
        if (message.isEmpty() || m_known.contains(message)) continue;
        m_known << message;
        m_shown << message;
        added = true;
    }
    if (!added) return;
    QStringList lines = m_shown.mid(0, kLinesShown);
    // With six messages the first four appear and the last line counts 2 more; m_shown still holds
    // all six.
    if (m_shown.size() > kLinesShown) {
        lines << tr("and %n more", nullptr, int(m_shown.size() - kLinesShown));
    }
    m_text->setText(lines.join(QLatin1Char('\n')));
    show();
}

void CMessageBar::dismiss() {
    m_shown.clear();
    hide();
}

void CMessageBar::forget() {
    m_known.clear();
    dismiss();
}
