#pragma once
// The program's settings (the recent-file list) live under the organisation
// "Local AppWizard-Generated Applications", application "Corvane".

#include <QSettings>

inline QSettings CorvaneSettings() {
    return QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                     QStringLiteral("Corvane"));
}
