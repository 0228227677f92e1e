#pragma once

#include "auth/AuthStep.h"

#include <QJsonObject>

class AuthRequest;

// What the Microsoft identity token endpoint's replies mean.
namespace MSAToken {
QString scope();
// Takes the access token, a rotated refresh token (the old one stays when none
// is sent) and the lifetime from a token reply; false when it holds no access token.
bool apply(AccountData* data, const QJsonObject& reply);
// The "error" code of an identity error reply ("invalid_grant", ...).
QString errorCode(const AuthRequest& request);
// True when the identity service says the account does not exist.
bool saysAccountIsGone(const AuthRequest& request);
QString serviceName();
}  // namespace MSAToken
