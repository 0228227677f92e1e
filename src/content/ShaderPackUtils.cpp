/*
 * Decides whether a zip or folder is a shader pack by looking for a "shaders" folder, and marks
 * the pack VALID when it is there. On failure the pack's state is left as it was.
 */
#include "content/ShaderPackUtils.h"

#include "content/ContentArchive.h"
#include "content/ShaderPack.h"
#include "core/FileSystem.h"

#include <QDebug>

namespace ShaderPackUtils {

bool process(ShaderPack& pack)
{
    switch (pack.type()) {
    case ResourceLayout::ZIPFILE:
        return processZIP(pack);
    case ResourceLayout::FOLDER:
        return processFolder(pack);
    default:
        qWarning() << "Invalid type for shader pack parse task!";
        return false;
    }
}

bool processFolder(ShaderPack& pack)
{
    const QFileInfo shaders(FS::combinePath(pack.fileinfo().filePath(), QStringLiteral("shaders")));
    if (!shaders.exists() || !shaders.isDir())
        return false;
    pack.setPackFormat(ShaderPackState::VALID);
    return true;
}

bool processZIP(ShaderPack& pack)
{
    auto files = ContentArchive::collectFiles(pack.fileinfo().filePath(), false);
    if (!files)
        return false;
    // The top level is checked first: "shaders/final.fsh" has no slash in front, so the search
    // below would miss it, while it does match "MyPack/shaders/final.fsh".
    bool found = ContentArchive::exists(*files, QStringLiteral("/shaders"));
    // A pack packed inside a folder of its own.
    for (qsizetype i = 0; !found && i < files->size(); ++i)
        found = files->at(i).contains(QLatin1String("/shaders/"), Qt::CaseInsensitive);
    if (!found)
        return false;
    pack.setPackFormat(ShaderPackState::VALID);
    return true;
}

bool validate(const QFileInfo& file)
{
    // A fresh pack starts as INVALID, so just a successful process() can make it valid.
    ShaderPack pack(file);
    return process(pack) && pack.valid();
}

}  // namespace ShaderPackUtils
