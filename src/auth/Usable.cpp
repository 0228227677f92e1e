#include "auth/Usable.h"

#include <QDebug>

void Usable::incrementUses()
{
    if (m_useCount++ == 0) {
        qInfo().noquote() << "Profile" << usableName() << "is now in use.";
        usesChanged();
    }
}

void Usable::decrementUses()
{
    if (m_useCount <= 0) {
        qWarning().noquote() << "Profile" << usableName() << "was released more often than it was used.";
        return;
    }
    if (--m_useCount == 0) {
        qInfo().noquote() << "Profile" << usableName() << "is no longer in use.";
        usesChanged();
    }
}
