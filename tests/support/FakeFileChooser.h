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
    // Answers for the next questions, first one first; when empty, `files` answers.
    QList<QStringList> queued;
    // What was asked, one entry per question, and the folder each started in.
    QStringList titles;
    QStringList folders;
    QStringList filters;
    // Save questions: the path answered (empty answers as a cancel), and the
    // default file each question proposed.
    QString savePath;
    QStringList proposedFiles;

    void chooseFiles(QWidget*, const QString& title, const QString& folder, const QString& filter, QObject* context,
                     std::function<void(const QStringList&)> answer) override
    {
        titles << title;
        folders << folder;
        filters << filter;
        QTimer::singleShot(0, context, [answer = std::move(answer), chosen = nextAnswer()] { answer(chosen); });
    }

    void chooseFolder(QWidget*, const QString& title, const QString& folder, QObject* context,
                      std::function<void(const QString&)> answer) override
    {
        titles << title;
        folders << folder;
        filters << QString();
        const QStringList chosen = nextAnswer();
        QTimer::singleShot(0, context, [answer = std::move(answer), chosen] { answer(chosen.value(0)); });
    }

    QStringList nextAnswer() { return queued.isEmpty() ? files : queued.takeFirst(); }

    // Answers at once with savePath.
    void saveFileName(QWidget*, const QString& caption, const QString& file, const QString& filter, QObject*,
                      std::function<void(const QString& path)> answer) override
    {
        titles << caption;
        filters << filter;
        proposedFiles << file;
        answer(savePath);
    }
};
