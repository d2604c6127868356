#include "shell/show_targets.h"

#include <functional>
#include <map>

#include "shell/about_dialog.h"
#include "shell/main_frame.h"

namespace {

using Opener = std::function<QWidget*(CMainFrame*, const QStringList& arguments, QString* why)>;

QWidget* openAbout(CMainFrame* frame, const QStringList&, QString*) {
    auto* about = new CAboutDlg(frame);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
    return about;
}

const std::map<QString, Opener>& openers() {
    static const std::map<QString, Opener> table = {
        {QStringLiteral("about"), openAbout},
    };
    return table;
}

}  // namespace

QWidget* OpenShowTarget(CMainFrame* frame, const QString& what, QString* why) {
    QStringList parts = what.split(QLatin1Char(':'));
    const QString name = parts.takeFirst();
    const auto found = openers().find(name);
    if (found == openers().end()) {
        if (why) {
            *why = QStringLiteral("unknown window \"%1\" (known: %2)")
                       .arg(name, ShowTargetNames().join(QStringLiteral(", ")));
        }
        return nullptr;
    }
    return found->second(frame, parts, why);
}

QStringList ShowTargetNames() {
    QStringList names;
    for (const auto& entry : openers()) names << entry.first;
    return names;
}
