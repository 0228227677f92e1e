/*
 * Keeps a set of pack codes in step with a UTF-8 text file. load() replaces the whole set, and a
 * failed read leaves it empty; save() writes nothing unless changed is set.
 */
#include "ui/pages/modplatform/legacy_ftb/PrivatePackCodes.h"

#include "core/FileSystem.h"

#include <QDebug>

namespace LegacyFTB {

PrivatePackCodes::~PrivatePackCodes()
{
    save();
}

void PrivatePackCodes::load()
{
    const auto data = FS::read(path);
    if (!data) {
        m_codes.clear();
        qWarning() << "Failed to read third party FTB pack codes from" << path;
        return;
    }
    // Blank lines are skipped and the set merges duplicates: "a\n\nb\na" loads as a and b.
    const QStringList lines = QString::fromUtf8(*data).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    m_codes = QSet<QString>(lines.cbegin(), lines.cend());
}

void PrivatePackCodes::save()
{
    if (!changed)
        return;
    const auto written = FS::write(path, codes().join(QLatin1Char('\n')).toUtf8());
    if (!written) {
        qWarning() << "Failed to write third party FTB pack codes to" << path;
        return;
    }
    // Cleared after a successful write alone, so a failed one is tried again by the next save().
    changed = false;
}

void PrivatePackCodes::add(QString code)
{
    m_codes.insert(code);
    changed = true;
}

void PrivatePackCodes::remove(QString code)
{
    m_codes.remove(code);
}

}  // namespace LegacyFTB
