/*
 * Holds the fixed tables and small rules behind the preference pages, without any widgets or
 * settings access. navigationRows merges what was stored with the table of rail names, so the
 * table decides which rows exist and the stored lists decide their order and visibility. The
 * tables are function statics, built on first use, so the returned references stay valid while the
 * program runs.
 */
#include "studio/PreferenceRows.h"

namespace Quorvale::Studio {

const QStringList& navigationNames()
{
    static const QStringList names{ QStringLiteral("PLAY"),     QStringLiteral("PROFILES"),     QStringLiteral("EXPLORE"),
                                    QStringLiteral("MODS"),     QStringLiteral("SKINS"),        QStringLiteral("BOOST"),
                                    QStringLiteral("SERVERS"),  QStringLiteral("DOWNLOADS"),    QStringLiteral("TOOLS"),
                                    QStringLiteral("NEW INSTANCE"), QStringLiteral("ACCOUNTS"), QStringLiteral("SETTINGS"),
                                    QStringLiteral("MORE") };
    return names;
}

QList<NavigationRow> navigationRows(const QStringList& storedOrder, const QStringList& hidden)
{
    QStringList order = storedOrder;
    // Names missing from the stored order go to the end, so a stored "MODS" alone gives MODS,
    // PLAY, PROFILES, EXPLORE, SKINS and so on.
    for (const QString& name : navigationNames()) {
        if (!order.contains(name))
            order.append(name);
    }
    QList<NavigationRow> rows;
    QStringList seen;
    for (const QString& name : std::as_const(order)) {
        // A name stored twice keeps its first place only.
        if (!navigationNames().contains(name) || seen.contains(name))
            continue;
        seen.append(name);
        rows.append({ name, !hidden.contains(name) });
    }
    return rows;
}

double textScalePointSize(int scale)
{
    // Gives 10, 12.5 and 15 points for 0, 1 and 2. The value is not clamped here, so callers keep
    // it in range.
    return (1 + 0.25 * scale) * 10;
}

const QList<NoticeSwitch>& noticeSwitches()
{
    static const QList<NoticeSwitch> switches{
        { QStringLiteral("downloads"), QStringLiteral("Completed downloads") },
        { QStringLiteral("backups"), QStringLiteral("Completed snapshots") },
        { QStringLiteral("failures"), QStringLiteral("Launch failures") },
        { QStringLiteral("servers"), QStringLiteral("Server availability") },
        { QStringLiteral("clipboard"), QStringLiteral("Copied server addresses") },
    };
    return switches;
}

}  // namespace Quorvale::Studio
