#include "content/Resource.h"

Resource::Resource(const QFileInfo& file) : m_fileInfo(file)
{
    QString name = file.fileName();
    // Toggling renames the file, so the suffix is the state.
    m_enabled = !name.endsWith(QLatin1String(".disabled"));
    if (!m_enabled)
        name.chop(int(qstrlen(".disabled")));

    if (file.isDir())
        m_type = ResourceLayout::FOLDER;
    else if (name.endsWith(QLatin1String(".zip")) || name.endsWith(QLatin1String(".jar"))
             || name.endsWith(QLatin1String(".nilmod")))
        m_type = ResourceLayout::ZIPFILE;
    else if (name.endsWith(QLatin1String(".litemod")))
        m_type = ResourceLayout::LITEMOD;
    else
        m_type = ResourceLayout::SINGLEFILE;
}
