#pragma once

#include <QString>

// One icon theme: a folder in the freedesktop layout with an index.theme.
struct IconTheme {
    QString id;
    QString path;
    QString name;

    // Fills name from index.theme; false when it has none.
    bool load();
};
