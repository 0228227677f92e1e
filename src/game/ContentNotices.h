#pragma once

#include "core/Installable.h"

#include <QString>

// Tray notices of content downloads. The application installs the shell's
// notifier; without one nothing is shown.
class ContentNotices : public Installable<ContentNotices> {
public:
    virtual ~ContentNotices() = default;
    virtual void notify(const QString& category, const QString& title, const QString& message);
};
