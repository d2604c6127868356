/*
 * Cuts the user's sections out of the README built into the program and shows them as Markdown in
 * a dialog with a Close button.
 */
#include "shell/help_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The sections a user needs; the rest of the README is for developers.
const char* const kFirstSection = "## The desktop program";
const char* const kAfterLastSection = "## How the tree is organised";

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CHelpWindow"));
    setWindowTitle(tr("Corvane Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setMarkdown(helpText());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(760, 600);
}

QString CHelpWindow::helpText() {
    QFile file(QStringLiteral(":/help/README.md"));
    if (!file.open(QIODevice::ReadOnly)) return tr("The help text is missing from this build.");
    const QString readme = QString::fromUtf8(file.readAll());
    const qsizetype from = readme.indexOf(QLatin1String(kFirstSection));
    const qsizetype to = readme.indexOf(QLatin1String(kAfterLastSection));
    // A length of -1 takes everything to the end, used when the closing heading is absent or comes
    // first; without the opening heading the whole README is shown.
    const QString section = from >= 0 ? readme.mid(from, to > from ? to - from : -1) : readme;
    QStringList lines;
    for (const QString& line : section.split(QLatin1Char('\n'))) {
        // Whole lines holding a Markdown link or picture are dropped, not just the link.
        if (!line.contains(QLatin1String("]("))) lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
