#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ModalAnswerDetail {

// Bumped by endModalAnswers().
inline int& answerGeneration()
{
    static int generation = 0;
    return generation;
}

// The test function and data row that Qt Test is running. init() and
// cleanup() count as part of their case.
inline QByteArray currentCase()
{
    return QByteArray(QTest::currentTestFunction()) + '\0' + QByteArray(QTest::currentDataTag()) + '\0'
        + QByteArray::number(answerGeneration());
}

} // namespace ModalAnswerDetail

// Ends every answer queued so far. For a cleanup() that runs the event loop:
// the case's frame is gone by then, but cleanup() still counts as its case.
inline void endModalAnswers()
{
    ++ModalAnswerDetail::answerGeneration();
}

// Answers the next modal widget of type T from inside its own event loop: a
// test queues the answer, then makes the call that opens it. The poll belongs
// to context and ends with it, and it ends with the test case that queued it:
// answers usually hold references into their case's frame, so a case that
// showed no box must not have its answer run on a later case's box.
template <class T>
void answerNextModal(QObject* context, std::function<void(T*)> act)
{
    auto* poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, act = std::move(act), queuedIn = ModalAnswerDetail::currentCase()] {
                         if (ModalAnswerDetail::currentCase() != queuedIn) {
                             poll->stop();
                             poll->deleteLater();
                             return;
                         }
                         auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
                         if (!modal)
                             return;
                         poll->stop();
                         poll->deleteLater();
                         act(modal);
                     });
    poll->start();
}
