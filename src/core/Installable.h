#pragma once

#include <atomic>
#include <type_traits>

// The one way a lower layer reaches a service that a higher layer (usually the
// application) provides. An interface derives from Installable<Interface>:
//
//   class TrashPortal : public Installable<TrashPortal> { ... };
//
//   TrashPortal::install(&portal);       // not owned; null uninstalls
//   TrashPortal* p = TrashPortal::get(); // installed one, else the default
//   TrashPortal::Scoped scoped(&fake);   // tests: installs, restores on exit
//
// get() never returns null for an interface that can be constructed: without
// an installed implementation it returns a function-local default instance.
// For an abstract interface it returns null when none is installed.
// Reading is thread-safe. An implementation uninstalls itself when destroyed.
template <class Interface>
class Installable {
public:
    Installable() = default;
    Installable(const Installable&) = delete;
    Installable& operator=(const Installable&) = delete;

    virtual ~Installable()
    {
        Installable* self = this;
        slot().compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    }

    static void install(Interface* implementation)
    {
        slot().store(implementation ? static_cast<Installable*>(implementation) : nullptr, std::memory_order_release);
    }

    // The installed implementation, or null.
    static Interface* installed()
    {
        return static_cast<Interface*>(slot().load(std::memory_order_acquire));
    }

    // The installed implementation, else the default one (null for an abstract interface).
    static Interface* get()
    {
        if (Interface* current = installed())
            return current;
        if constexpr (std::is_abstract_v<Interface>) {
            return nullptr;
        } else {
            static Interface fallback;
            return &fallback;
        }
    }

    // Installs for the lifetime of the guard, then puts back what was there.
    class Scoped {
    public:
        explicit Scoped(Interface* implementation) : m_previous(installed()) { install(implementation); }
        ~Scoped() { install(m_previous); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Interface* m_previous;
    };

private:
    static std::atomic<Installable*>& slot()
    {
        static std::atomic<Installable*> instance{ nullptr };
        return instance;
    }
};
