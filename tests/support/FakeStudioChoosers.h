#pragma once

#include "appearance/StudioChoosers.h"

#include <QColor>
#include <QStringList>

// Answers the appearance studio's file and colour dialogs with what the test
// set, at once, and records each ask: "caption|filter", "caption|name|filter",
// or the colour dialog's title.
class FakeStudioChoosers : public Quorvale::Appearance::StudioChoosers {
public:
    QString file;
    QColor picked;
    QStringList asked;
    QColor initial;

    void openFile(QWidget*, const QString& caption, const QString& filter, QObject*, FileAnswer answer) override
    {
        asked << caption + QLatin1Char('|') + filter;
        answer(file);
    }
    void saveFile(QWidget*, const QString& caption, const QString& proposedName, const QString& filter, QObject*,
        FileAnswer answer) override
    {
        asked << caption + QLatin1Char('|') + proposedName + QLatin1Char('|') + filter;
        answer(file);
    }
    void color(QWidget*, const QColor& start, const QString& title, QObject*, ColorAnswer answer) override
    {
        asked << title;
        initial = start;
        answer(picked);
    }
};
