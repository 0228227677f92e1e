/*
 * Chooses among four standard icons of the application style by link and folder state.
 */
#include "ui/models/FastFileIconProvider.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

QIcon FastFileIconProvider::icon(const QFileInfo& info) const
{
    QStyle::StandardPixmap kind;
    // isDir follows a symbolic link to its target.
    if (info.isSymLink() || info.isAlias() || info.isShortcut())
        kind = info.isDir() ? QStyle::SP_DirLinkIcon : QStyle::SP_FileLinkIcon;
    else
        kind = info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon;
    return QApplication::style()->standardIcon(kind);
}
