#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Quorvale::Studio {

// The thirteen navigation rail names in their default order.
const QStringList& navigationNames();

struct NavigationRow {
    QString name;
    bool shown = true;
};

// The rail rows for a stored order and hidden list: the stored order first,
// then the names it lacks in default order; names that are not rail names
// get no row.
QList<NavigationRow> navigationRows(const QStringList& storedOrder, const QStringList& hidden);

// The application font's point size for a text scale entry (0, 1 or 2).
double textScalePointSize(int scale);

// A notice category switch: its "Notifications" key and its label.
struct NoticeSwitch {
    QString key;
    QString label;
};
const QList<NoticeSwitch>& noticeSwitches();

}  // namespace Quorvale::Studio
