/*
 * Substitutes tokens in one pass from left to right, so a token inside an inserted value is not
 * replaced again.
 */
#include "game/LaunchTokens.h"

#include <QRegularExpression>

QString replaceLaunchTokens(const QString& text, const QMap<QString, QString>& tokens)
{
    // Inverted greediness ends a name at the nearest brace: "${a}:${b}" holds two names.
    static const QRegularExpression pattern(QStringLiteral("\\$\\{(.+)\\}"),
                                            QRegularExpression::InvertedGreedinessOption);
    QString result;
    qsizetype last = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += tokens.value(match.captured(1));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}
