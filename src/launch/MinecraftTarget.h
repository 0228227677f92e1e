#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

// The server or saved world a launch joins. A target with an address is a
// server target; otherwise a world name makes it a world target (port 0).
struct MinecraftTarget {
    QString address;
    quint16 port = 25565;
    QString world;

    // Never fails. With useWorld the text is the world name, unchanged.
    static MinecraftTarget parse(const QString& fullAddress, bool useWorld);
};

using MinecraftTargetPtr = std::shared_ptr<MinecraftTarget>;
