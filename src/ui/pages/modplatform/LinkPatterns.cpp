/*
 * Builds the link patterns from the hosts of the two website addresses, mapping each regular
 * expression to the name of its platform.
 */
#include "ui/pages/modplatform/LinkPatterns.h"

#include "platforms/ModPlatform.h"

#include <QRegularExpression>
#include <QUrl>

namespace ResourceDownload {

namespace {

QString hostOf(const QString& website)
{
    // Escaped so that a dot in the host matches only a dot.
    return QRegularExpression::escape(QUrl(website).host());
}

}  // namespace

QMap<QString, QString> linkPatterns(const QString& modrinthPath, const QString& curseForgePath)
{
    const QString modrinth = hostOf(ModPlatform::modrinthWebsiteUrl());
    const QString curseForge = hostOf(ModPlatform::curseForgeWebsiteUrl());
    const QString slug = QStringLiteral("([^/]+)/?");
    QMap<QString, QString> patterns;
    // With the path "mod", a link ending in "/mod/example/" captures "example"; a further path
    // segment makes the match fail. The paths go in unescaped, as regular expression text.
    patterns.insert(QRegularExpression::anchoredPattern(QStringLiteral("(?:www\\.)?%1/%2/%3").arg(modrinth, modrinthPath, slug)),
                    QStringLiteral("modrinth"));
    patterns.insert(QRegularExpression::anchoredPattern(QStringLiteral("(?:www\\.)?%1/%2/%3").arg(curseForge, curseForgePath, slug)),
                    QStringLiteral("curseforge"));
    patterns.insert(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9-]+\\.%1/projects/%2").arg(curseForge, slug)),
                    QStringLiteral("curseforge"));
    return patterns;
}

}  // namespace ResourceDownload
