#pragma once

#include <QFileIconProvider>

// Icons from an entry's kind alone (link or not, folder or not), so listing a
// large instance folder never reads file contents or asks for mime types.
class FastFileIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
};
