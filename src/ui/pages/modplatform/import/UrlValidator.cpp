/*
 * Tries the text as an absolute address first and asks the disk only when that fails.
 */
#include "ui/pages/modplatform/import/UrlValidator.h"

#include <QFile>
#include <QUrl>

QValidator::State UrlValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    const QUrl url(input);
    if (url.isValid() && !url.isRelative() && !url.isEmpty())
        return Acceptable;
    if (QFile::exists(input))
        return Acceptable;
    return Intermediate;
}
