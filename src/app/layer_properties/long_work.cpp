#include "layer_properties/long_work.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace {

constexpr qint64 kShowAfterMs = 500;
// The dialog is updated at most this often: a step is cheap, a repaint is not.
constexpr qint64 kUpdateEveryMs = 50;
// Quick steps read the clock at least this often.
constexpr int kMostStepsPerClock = 64;

CLongWorkWatcher& watcher() {
    static CLongWorkWatcher installed;
    return installed;
}

}  // namespace

void SetLongWorkWatcher(CLongWorkWatcher newWatcher) {
    watcher() = std::move(newWatcher);
}

CLongWork::CLongWork(QWidget* parent, const QString& label, int total)
    : m_parent(parent), m_label(label), m_total(total) {
    m_clock.start();
}

CLongWork::~CLongWork() = default;

bool CLongWork::step(int done) {
    if (m_cancelled) return false;
    if (watcher() && !watcher()(m_label, done)) {
        m_cancelled = true;
        return false;
    }
    if (++m_stepsSinceClock < m_stepsPerClock) return true;
    m_stepsSinceClock = 0;
    const qint64 now = m_clock.elapsed();
    adaptClockReading(now);
    if (now < kShowAfterMs || now - m_lastUpdate < kUpdateEveryMs) return true;
    m_lastUpdate = now;
    showProgress(done);
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

// Reading the clock costs about as much as a quick step (a value read from
// memory), so while steps are quick the clock is read only every few of
// them; as soon as a stretch of steps takes a millisecond, every step again.
void CLongWork::adaptClockReading(qint64 now) {
    if (now - m_lastClockRead < 1) {
        m_stepsPerClock = std::min(m_stepsPerClock * 2, kMostStepsPerClock);
    } else {
        m_stepsPerClock = 1;
    }
    m_lastClockRead = now;
}

void CLongWork::showProgress(int done) {
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(
            m_label, QCoreApplication::translate("CLongWork", "Cancel"), 0, m_total, m_parent);
        m_dialog->setObjectName(QStringLiteral("longWorkProgress"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }
    if (m_total > 0) m_dialog->setValue(std::min(done, m_total));
    // A modal progress dialog handles its events in setValue; without a
    // known total the events are taken here, so Cancel still works.
    if (m_total <= 0) QApplication::processEvents();
}
