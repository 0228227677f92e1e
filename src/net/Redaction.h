#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <utility>

namespace Net {

// Masks secrets before text reaches the log: passwords in the user part of an
// address, or its user name when it has no password (also of addresses inside
// a text, and of addresses carried inside a query value or a text,
// percent-encoded or not), an address's whole fragment, values of query items
// and JSON or form fields whose names speak of tokens, keys, secrets or
// passwords (pw, pwd, pass among them), bearer tokens, and the API key and
// token currently configured, wherever they appear.
QString redactUrl(const QUrl& url);
QString redactText(const QString& text);
QByteArray redactBytes(const QByteArray& bytes);

// The masks a log gets before it leaves the machine (clipboard, paste
// services): user names in home-folder paths, session ids, refresh tokens,
// device codes and the game's access token argument, applied in this order.
// Built once for the whole run.
const QList<std::pair<QRegularExpression, QString>>& logRedactionRules();
// Applies logRedactionRules() to the text in place, each as a replace-all.
void anonymizeLog(QString& text);

}  // namespace Net
