#pragma once

#include "core/Installable.h"

class ThemeManager;

// How widgets and models reach the program's one theme manager. The
// application installs it; without it there is none.
class ThemeServices : public Installable<ThemeServices> {
public:
    ThemeServices() = default;
    explicit ThemeServices(ThemeManager* manager) : m_manager(manager) {}
    ~ThemeServices() override = default;

    virtual ThemeManager* themeManager() { return m_manager; }

private:
    ThemeManager* m_manager = nullptr;
};
