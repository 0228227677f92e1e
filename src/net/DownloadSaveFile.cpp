#include "net/DownloadSaveFile.h"

#include "core/SavingPaths.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Net {

namespace {
struct Target {
    QString path;
    bool exists = false;
};

// One look at the path tells both where to write and whether a file is there:
// a job writes thousands of files, and each look is a lookup in the folder.
Target resolvedTarget(const QString& path)
{
    // Like QSaveFile: a symlink target is written through, the link stays.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString linked = info.symLinkTarget();
        if (!linked.isEmpty())
            return { linked, QFileInfo::exists(linked) };
    }
    return { info.absoluteFilePath(), info.exists() };
}

constexpr qsizetype suffixLength = 6;

QString randomSuffix()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix(suffixLength, Qt::Uninitialized);
    for (auto& c : suffix)
        c = QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return suffix;
}
}  // namespace

QString DownloadSaveFile::targetOfTemporary(const QString& fileName)
{
    const qsizetype dot = fileName.size() - suffixLength - 1;
    if (dot < 1 || fileName.at(dot) != QLatin1Char('.'))
        return {};
    for (qsizetype i = dot + 1; i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return {};
    }
    return fileName.left(dot);
}

DownloadSaveFile::DownloadSaveFile(const QString& target)
{
    const Target resolved = resolvedTarget(target);
    m_target = resolved.path;
    m_targetExisted = resolved.exists;
    m_registeredPath = m_target + QLatin1Char('.');
    SavingPaths::addSavingPath(m_registeredPath);
}

DownloadSaveFile::~DownloadSaveFile()
{
    cancelWriting();
    SavingPaths::removeSavingPath(m_registeredPath);
}

bool DownloadSaveFile::openTemporary()
{
    cancelWriting();
    for (int attempt = 0; attempt < 64; ++attempt) {
        setFileName(m_registeredPath + randomSuffix());
        // NewOnly: never reuse a file that is already there. The new file gets
        // the usual 0666 & ~umask, like a file the program writes directly;
        // over an existing target it stays private until commit() gives it the
        // target's mode, so a restricted file is never readable to others.
        // Unbuffered: the sink hands over whole chunks, which go straight to
        // the file instead of through another copy in QFile's buffer.
        const auto mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
        const bool opened = m_targetExisted ? open(mode, QFile::ReadOwner | QFile::WriteOwner) : open(mode);
        if (opened) {
            m_pending = true;
            return true;
        }
        if (!exists())
            return false;
    }
    setErrorString(QStringLiteral("No free temporary name beside %1").arg(m_target));
    return false;
}

bool DownloadSaveFile::commit()
{
    if (!m_pending || !isOpen()) {
        setErrorString(QStringLiteral("Nothing was written"));
        return false;
    }
    if (!flush()) {
        const QString reason = errorString();
        cancelWriting();
        setErrorString(reason);
        return false;
    }
    // An existing target keeps its permissions. A target that was not there
    // when writing began is looked at no more: the new file has the mode a
    // file the program writes directly gets.
    if (m_targetExisted) {
        if (const QFileInfo existing(m_target); existing.exists())
            setPermissions(existing.permissions());
    }
    close();
    if (error() != QFileDevice::NoError) {
        const QString reason = errorString();
        cancelWriting();
        setErrorString(reason);
        return false;
    }
    // No fsync before the rename (QSaveFile would sync every file). Downloads
    // are many small files, and a sync each costs
    // far more than the transfer; they are checked against checksums and can
    // be fetched again. The rename still makes the switch atomic: the target
    // holds either the old file or the whole new body, never a partial one
    // while the system runs.
    if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int code = errno;
        cancelWriting();
        setErrorString(QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    m_pending = false;
    return true;
}

void DownloadSaveFile::cancelWriting()
{
    if (!m_pending)
        return;
    m_pending = false;
    close();
    remove();
}

}  // namespace Net
