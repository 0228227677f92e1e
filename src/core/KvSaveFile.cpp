/*
 * Keeps the target's absolute path plus "." registered in SavingPaths from construction to
 * destruction, whether or not the save is committed.
 */
#include "core/KvSaveFile.h"

#include "core/SavingPaths.h"

#include <QFileInfo>

KvSaveFile::KvSaveFile(const QString& path)
    : QSaveFile(path, nullptr)
    , m_registeredPath(QFileInfo(path).absoluteFilePath() + QLatin1Char('.'))
{
    SavingPaths::addSavingPath(m_registeredPath);
}

KvSaveFile::~KvSaveFile()
{
    SavingPaths::removeSavingPath(m_registeredPath);
}
