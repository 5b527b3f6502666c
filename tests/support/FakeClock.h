#pragma once

#include <QDateTime>

namespace vqtest {

// A fixed, advanceable "now" for the code under test. Constructing it installs it as the clock;
// destroying it brings back the clock that was there (an enclosing FakeClock, else the system's).
class FakeClock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    QDateTime Now() const { return now_; }
    void Set(const QDateTime& now) { now_ = now; }
    void AdvanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }
    void AdvanceSecs(qint64 secs) { now_ = now_.addSecs(secs); }
    void AdvanceDays(qint64 days) { now_ = now_.addDays(days); }
    // Every reading moves the clock on by this much afterwards (0: it stands still), for code that
    // waits for time to pass.
    void SetStepMs(qint64 ms) { stepMs_ = ms; }

private:
    QDateTime Read();

    QDateTime now_;
    qint64 stepMs_ = 0;
    FakeClock* previous_;
};

}  // namespace vqtest
