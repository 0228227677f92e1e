/*
 * Builds repeatable game output: each line depends only on its index, so two runs of the same
 * length get identical text. The token constants serve both sides of a benchmark: lines() writes
 * them into its session lines, and a caller can give the same constants to its censor filter, so
 * the filter has real matches to replace.
 */
#pragma once

// The mix of game output the log benchmarks feed: plain lines, level markers,
// one-line log4j events, stack frames and lines holding the tokens a launch
// censors.

#include <QLatin1Char>
#include <QString>
#include <QStringList>

namespace GameOutput {

inline const QString accessToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.payload-of-the-access-token.signature");
inline const QString clientToken = QStringLiteral("0123456789abcdef0123456789abcdef");
inline const QString profileId = QStringLiteral("fedcba9876543210fedcba9876543210");

inline QStringList lines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The five kinds take turns, so 100,000 lines hold 20,000 of each, and any 500 lines in a
        // row hold 100 of each.
        switch (i % 5) {
            case 0:
                lines << QStringLiteral("[12:00:%1] [Render thread/INFO]: Loaded %2 chunks in the area").arg(i % 60).arg(i);
                break;
            case 1:
                lines << QStringLiteral("!![WARN]!Mod %1 uses a deprecated call").arg(i);
                break;
            case 2:
                lines << QStringLiteral("<log4j:Event logger=\"net.minecraft.client.Minecraft\" timestamp=\"1700000000%1\" "
                                        "level=\"INFO\" thread=\"Render thread\"><log4j:Message><![CDATA[Event number %2]]>"
                                        "</log4j:Message></log4j:Event>")
                             .arg(i % 1000, 3, 10, QLatin1Char('0'))
                             .arg(i);
                break;
            case 3:
                lines << QStringLiteral("\tat net.minecraft.world.Level.tick(Level.java:%1)").arg(i % 4000);
                break;
            case 4:
                // Holds all three tokens, so one line can need three replacements. The arg() form
                // with several values fills them in one pass and does not search inserted text for
                // place markers.
                lines << QStringLiteral("Session %1 for %2 with %3").arg(accessToken, profileId, clientToken);
                break;
        }
    }
    return lines;
}

}  // namespace GameOutput
