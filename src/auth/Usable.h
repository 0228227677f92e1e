#pragma once

#include <QString>

// Counts the launches that hold an account. The first use and the last release
// are logged and reported through usesChanged().
class Usable {
public:
    virtual ~Usable() = default;

    void incrementUses();
    void decrementUses();
    bool isInUse() const { return m_useCount > 0; }

protected:
    // The name logged with "Profile ... is now in use.".
    virtual QString usableName() const = 0;
    // Called on the first use and on the last release.
    virtual void usesChanged() = 0;

private:
    int m_useCount = 0;
};

// Holds one use of an account for its lifetime.
class UseLock {
public:
    explicit UseLock(Usable* usable) : m_usable(usable)
    {
        if (m_usable)
            m_usable->incrementUses();
    }
    ~UseLock()
    {
        if (m_usable)
            m_usable->decrementUses();
    }
    UseLock(const UseLock&) = delete;
    UseLock& operator=(const UseLock&) = delete;

private:
    Usable* m_usable;
};
