#pragma once

#include "appearance/StudioChoosers.h"

#include <QColor>
#include <QStringList>

// Answers the appearance studio's file and colour dialogs with what the test
// set, and records each ask: "caption|filter", "caption|name|filter", or the
// colour dialog's title.
class FakeStudioChoosers : public Quorvale::Appearance::StudioChoosers {
public:
    QString file;
    QColor picked;
    QStringList asked;
    QColor initial;

    QString openFile(QWidget*, const QString& caption, const QString& filter) override
    {
        asked << caption + QLatin1Char('|') + filter;
        return file;
    }
    QString saveFile(QWidget*, const QString& caption, const QString& proposedName, const QString& filter) override
    {
        asked << caption + QLatin1Char('|') + proposedName + QLatin1Char('|') + filter;
        return file;
    }
    QColor color(QWidget*, const QColor& start, const QString& title) override
    {
        asked << title;
        initial = start;
        return picked;
    }
};
