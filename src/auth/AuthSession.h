#pragma once

#include "auth/LaunchMode.h"

#include <QString>

#include <memory>

// What one launch needs of an account. Made fresh for every launch attempt and
// shared between the launch controller and the launch steps.
struct AuthSession {
    // Offline play: client token "-", access token "0", the given name, session text "-".
    void makeOffline(const QString& offlineName);
    // Demo play without an account: as offline, with the given UUID and mode Demo.
    void makeDemo(const QString& name, const QString& uuid);

    // The game's user properties as compact JSON; always an empty object.
    QString serializeUserProperties() const;

    // "token:<access token>:<profile id>", or "-" without an access token.
    static QString sessionText(const QString& accessToken, const QString& profileId);

    QString client_token;
    QString access_token;
    QString player_name;
    // The player's UUID: the game profile id, 32 hex digits without dashes.
    QString uuid;
    // The session text the game gets as "auth_session".
    QString session;
    // "msa", "offline", "unknown"; empty for a demo session.
    QString user_type;
    // The launch mode, written by the launch controller.
    LaunchMode status = LaunchMode::Online;
};

using AuthSessionPtr = std::shared_ptr<AuthSession>;
