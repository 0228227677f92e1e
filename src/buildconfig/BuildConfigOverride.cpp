/*
 * Swaps strings in the global BuildConfig and remembers each earlier value beside a pointer to its
 * field. Both setters go through replace(), and the destructor undoes the list.
 */
#include "buildconfig/BuildConfigOverride.h"

#include <QtGlobal>

BuildConfigOverride::BuildConfigOverride(std::initializer_list<std::pair<const char*, QString>> addresses)
{
    for (const auto& [name, value] : addresses)
        setAddress(name, value);
}

BuildConfigOverride::~BuildConfigOverride()
{
    // META set to A, then B, saves the original, then A; walking backwards ends on the original.
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it)
        *it->first = it->second;
}

void BuildConfigOverride::setAddress(const char* name, const QString& value)
{
    QString* field = buildAddressField(BuildConfig, name);
    if (!field)
        qFatal("BuildConfigOverride: no build address is called %s", name);
    replace(field, value);
}

void BuildConfigOverride::set(QString Config::*field, const QString& value)
{
    replace(&(BuildConfig.*field), value);
}

void BuildConfigOverride::replace(QString* field, const QString& value)
{
    m_saved.append({ field, *field });
    *field = value;
}
