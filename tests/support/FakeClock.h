#pragma once

// A clock that moves only when the test says so. Installs itself for its
// lifetime. Header-only.

#include "core/Clock.h"

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
        : m_now(std::move(start)), m_installed(this)
    {}
    QDateTime now() const override { return m_now; }
    void advance(qint64 msecs) { m_now = m_now.addMSecs(msecs); }

private:
    QDateTime m_now;
    Clock::Scoped m_installed;
};
