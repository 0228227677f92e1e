#pragma once

#include "core/Installable.h"

// How long the discrete GPU query waits for switcheroo-control before the
// launch falls back to the generic variables. A service that does not answer
// must not hold the launch for long; tests install a shorter wait.
class SwitcherooTimeout : public Installable<SwitcherooTimeout> {
public:
    virtual ~SwitcherooTimeout() = default;
    virtual int milliseconds() const { return 2000; }
};
