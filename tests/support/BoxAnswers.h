#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>

struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format;
    QString detailedText;
};

// Answers every modal message box by its title for as long as it lives, and
// records what each one showed.
class BoxAnswers : public QObject {
public:
    std::map<QString, QMessageBox::StandardButton> answers;
    // Boxes with these titles are answered with the Escape key.
    QStringList escaped;
    QList<SeenBox> seen;

    BoxAnswers()
    {
        auto* poll = new QTimer(this);
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            seen.append({ box->windowTitle(), box->text(), box->textFormat(), box->detailedText() });
            if (escaped.contains(box->windowTitle())) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
                return;
            }
            const auto it = answers.find(box->windowTitle());
            box->done(it == answers.end() ? QMessageBox::Cancel : it->second);
        });
        poll->start();
    }
    QStringList titles() const
    {
        QStringList out;
        for (const auto& box : seen)
            out << box.title;
        return out;
    }
};
