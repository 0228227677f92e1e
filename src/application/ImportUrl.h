#pragma once

#include <QString>
#include <QUrl>

// An existing file or folder becomes a local-file URL of its absolute path;
// anything else is read as user input (full URLs and bare host names).
QUrl importUrlFromArgument(const QString& argument);
