#pragma once
// Long work on the user-interface thread (reading every value of a field,
// building indexes): a progress dialog with a Cancel button shows once the
// work has taken half a second. The work calls step() as it goes and stops
// when step() answers false.

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class CLongWork {
public:
    // total is the number of steps; 0 when it is not known.
    CLongWork(QWidget* parent, const QString& label, int total);
    ~CLongWork();
    CLongWork(const CLongWork&) = delete;
    CLongWork& operator=(const CLongWork&) = delete;

    // Tells how many steps are done; false once the work has been cancelled.
    bool step(int done);
    bool wasCancelled() const { return m_cancelled; }

private:
    void adaptClockReading(qint64 now);
    void showProgress(int done);

    QWidget* m_parent;
    QString m_label;
    int m_total;
    QElapsedTimer m_clock;
    qint64 m_lastUpdate = 0;
    qint64 m_lastClockRead = 0;
    int m_stepsPerClock = 1;
    int m_stepsSinceClock = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};

// Tests watch long work instead of a person: the watcher sees every step
// (the label and the steps done) and cancels the work by answering false.
// None removes it.
using CLongWorkWatcher = std::function<bool(const QString& label, int done)>;
void SetLongWorkWatcher(CLongWorkWatcher watcher);
