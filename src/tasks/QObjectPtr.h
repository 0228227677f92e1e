#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QWeakPointer>

#include <utility>

// Shared ownership of a QObject whose last strong release hands the object to
// deleteLater() instead of deleting it on the spot, so an owner may drop its
// reference from inside one of the object's own signal handlers.
template <typename T>
class shared_qobject_ptr {
public:
    shared_qobject_ptr() = default;
    shared_qobject_ptr(std::nullptr_t) {}

    explicit shared_qobject_ptr(T* object) : m_ptr(object, &shared_qobject_ptr::release) {}

    template <typename U>
        requires std::is_convertible_v<U*, T*>
    shared_qobject_ptr(const shared_qobject_ptr<U>& other) : m_ptr(other.unwrap())
    {}

    template <typename U>
        requires std::is_convertible_v<U*, T*>
    shared_qobject_ptr(shared_qobject_ptr<U>&& other) : m_ptr(std::move(other).unwrap())
    {}

    // Adopts an existing QSharedPointer; it must have been made with a deferred-delete deleter.
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    explicit shared_qobject_ptr(const QSharedPointer<U>& other) : m_ptr(other)
    {}

    T* get() const { return m_ptr.data(); }
    T* operator->() const { return m_ptr.data(); }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return !m_ptr.isNull(); }
    bool isNull() const { return m_ptr.isNull(); }

    void reset() { m_ptr.reset(); }
    void reset(T* object) { m_ptr.reset(object, &shared_qobject_ptr::release); }

    const QSharedPointer<T>& unwrap() const& { return m_ptr; }
    QSharedPointer<T> unwrap() && { return std::move(m_ptr); }

    template <typename U>
    shared_qobject_ptr<U> staticCast() const
    {
        return shared_qobject_ptr<U>(m_ptr.template staticCast<U>());
    }

    template <typename U>
    shared_qobject_ptr<U> dynamicCast() const
    {
        return shared_qobject_ptr<U>(m_ptr.template dynamicCast<U>());
    }

    template <typename U>
    shared_qobject_ptr<U> objectCast() const
    {
        return shared_qobject_ptr<U>(m_ptr.template objectCast<U>());
    }

    template <typename U>
    bool operator==(const shared_qobject_ptr<U>& other) const
    {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return m_ptr.isNull(); }

private:
    static void release(T* object) { object->deleteLater(); }

    QSharedPointer<T> m_ptr;
};

template <typename T, typename... Args>
shared_qobject_ptr<T> makeShared(Args&&... args)
{
    return shared_qobject_ptr<T>(new T(std::forward<Args>(args)...));
}

template <typename T>
size_t qHash(const shared_qobject_ptr<T>& ptr, size_t seed = 0)
{
    return qHash(ptr.get(), seed);
}
