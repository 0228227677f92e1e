#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Net {

// Masks secrets before text reaches the log: passwords in the user part of an
// address, values of query items and JSON or form fields whose names speak of
// tokens, keys, secrets or passwords, bearer tokens, and the API key and token
// currently configured, wherever they appear.
QString redactUrl(const QUrl& url);
QString redactText(const QString& text);
QByteArray redactBytes(const QByteArray& bytes);

}  // namespace Net
