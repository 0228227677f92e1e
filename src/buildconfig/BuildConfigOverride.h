#pragma once

#include "buildconfig/BuildConfig.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

// The address field of `config` that QUORVALELAUNCHER_URL_<name> replaces, or null.
QString* buildAddressField(Config& config, QByteArrayView name);

// Points fields of the global build configuration elsewhere while it lives,
// then puts the earlier values back: what QUORVALELAUNCHER_URL_<NAME> does
// for a whole run, for one scope of a test or tool. Addresses go by the NAME
// of those variables ("META", "MODRINTH_API", "MODRINTH_CDN_HOST").
class BuildConfigOverride {
public:
    BuildConfigOverride() = default;
    BuildConfigOverride(std::initializer_list<std::pair<const char*, QString>> addresses);
    ~BuildConfigOverride();
    BuildConfigOverride(const BuildConfigOverride&) = delete;
    BuildConfigOverride& operator=(const BuildConfigOverride&) = delete;

    // An unknown name is a mistake of the caller and ends the program.
    void setAddress(const char* name, const QString& value);
    // A build value that is not an address (a client id).
    void set(QString Config::*field, const QString& value);

private:
    void replace(QString* field, const QString& value);

    // Earlier values, restored last first.
    QList<std::pair<QString*, QString>> m_saved;
};
