#pragma once
// Collects the engine's error messages while it lives (warnings and
// failures), so the program can tell the user why something did not work
// instead of printing to a terminal nobody sees.

#include <QString>
#include <QStringList>

class CEngineErrors {
public:
    CEngineErrors();
    ~CEngineErrors();
    CEngineErrors(const CEngineErrors&) = delete;
    CEngineErrors& operator=(const CEngineErrors&) = delete;

    const QStringList& messages() const { return m_messages; }
    // The messages joined into one text, or the fallback when there are none.
    QString text(const QString& fallback = QString()) const;

private:
    static void collect(int eclass, int errorNo, const char* message);

    QStringList m_messages;
};
