#pragma once

#include "java/JavaVersion.h"
#include "meta/BaseVersion.h"

#include <QString>

// One Java installation found on this machine.
struct JavaInstall : public BaseVersion {
    using Ptr = std::shared_ptr<JavaInstall>;

    JavaInstall() = default;
    JavaInstall(JavaVersion id, QString arch, QString path, bool is64bit)
        : id(std::move(id)), arch(std::move(arch)), path(std::move(path)), is_64bit(is64bit)
    {}

    QString descriptor() const override { return id.toString(); }
    QString name() const override { return id.toString(); }
    QString typeString() const override { return arch; }

    // Older first: a lower version, then 32-bit before 64-bit, then by path.
    bool operator<(const BaseVersion& other) const override;
    bool operator>(const BaseVersion& other) const override;

    JavaVersion id;
    // The runtime's own architecture name ("amd64", "aarch64", ...).
    QString arch;
    // The java executable.
    QString path;
    bool is_64bit = false;
    bool recommended = false;
};
