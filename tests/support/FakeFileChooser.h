#pragma once

// A file chooser for widget tests: records what was asked and answers with the
// files the test set, on the next turn of the event loop, so no real file
// dialog ever opens. Header-only; tests that include it link quorvale_ui.

#include "ui/FileChooser.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class FakeFileChooser : public FileChooser {
public:
    // What the next question is answered with; empty answers as a cancel.
    QStringList files;
    // What was asked, one entry per question.
    QStringList titles;
    QStringList filters;
    // Save questions: the path answered (empty answers as a cancel), and the
    // default file each question proposed.
    QString savePath;
    QStringList proposedFiles;

    void chooseFiles(QWidget*, const QString& title, const QString&, const QString& filter, QObject* context,
                     std::function<void(const QStringList&)> answer) override
    {
        titles << title;
        filters << filter;
        QTimer::singleShot(0, context, [answer = std::move(answer), chosen = files] { answer(chosen); });
    }

    QString saveFileName(QWidget*, const QString& caption, const QString& file, const QString& filter) override
    {
        titles << caption;
        filters << filter;
        proposedFiles << file;
        return savePath;
    }
};
