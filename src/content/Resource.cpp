#include "content/Resource.h"

#include <QDebug>

QDebug operator<<(QDebug debug, ResourceLayout layout)
{
    QDebugStateSaver saver(debug);
    debug.noquote();
    switch (layout) {
    case ResourceLayout::ZIPFILE:
        return debug << "ZIPFILE";
    case ResourceLayout::SINGLEFILE:
        return debug << "SINGLEFILE";
    case ResourceLayout::FOLDER:
        return debug << "FOLDER";
    case ResourceLayout::LITEMOD:
        return debug << "LITEMOD";
    case ResourceLayout::UNKNOWN:
        break;
    }
    return debug << "UNKNOWN";
}

Resource::Resource(const QFileInfo& file) : m_fileInfo(file)
{
    readFileFacts();
}

void Resource::setFileInfo(const QFileInfo& file)
{
    m_fileInfo = file;
    readFileFacts();
}

void Resource::readFileFacts()
{
    m_fileInfo.refresh();
    QString name = m_fileInfo.fileName();
    m_id = name;
    m_type = ResourceLayout::UNKNOWN;

    if (m_fileInfo.isDir()) {
        m_type = ResourceLayout::FOLDER;
        m_base_name = name;
        return;
    }
    if (!m_fileInfo.isFile())
        return;

    // Toggling renames the file, so the suffix is the state.
    if (name.endsWith(QLatin1String(".disabled"))) {
        name.chop(9);
        m_enabled = false;
    }
    struct Suffix {
        QLatin1String text;
        ResourceLayout layout;
    };
    static const Suffix suffixes[] = {{QLatin1String(".zip"), ResourceLayout::ZIPFILE},
                                      {QLatin1String(".jar"), ResourceLayout::ZIPFILE},
                                      {QLatin1String(".nilmod"), ResourceLayout::ZIPFILE},
                                      {QLatin1String(".litemod"), ResourceLayout::LITEMOD}};
    m_type = ResourceLayout::SINGLEFILE;
    for (const Suffix& suffix : suffixes) {
        if (name.endsWith(suffix.text)) {
            name.chop(suffix.text.size());
            m_type = suffix.layout;
            break;
        }
    }
    m_base_name = name;
}
