#pragma once

#include <QMap>
#include <QString>

// Replaces every "${name}" in the text by the name's value; a name without a
// value vanishes, the text around it stays.
QString replaceLaunchTokens(const QString& text, const QMap<QString, QString>& tokens);
