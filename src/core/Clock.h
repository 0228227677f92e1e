#pragma once

#include "core/Installable.h"

#include <QDateTime>

// The wall clock. Code that measures spans of real time (play time, waits
// shown to the user) reads it here, so tests can move time on by hand.
class Clock : public Installable<Clock> {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

    // The installed clock's time, else the system's.
    static QDateTime currentDateTime() { return get()->now(); }
};
