#include "ModalAnswer.h"

#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Every window test answers its boxes through answerNextModal: check that it
// answers the boxes of its own case, however they come, and that a poll whose
// box never came ends with its case instead of answering a later case's box
// (where it would write into the frame of a case that has returned).
class ModalAnswerTest : public QObject {
    Q_OBJECT

    // What polls of earlier cases answered. A member, so a stray answer
    // shows up here instead of in a dead frame.
    QStringList m_strays;
    QString m_answeredByInit;

    void queueStray()
    {
        answerNextModal<QMessageBox>(this, [this](QMessageBox* box) {
            m_strays << box->windowTitle();
            box->done(QMessageBox::No);
        });
    }

    // Shows a box from this case; only this case's own answer may close it.
    void expectOwnAnswer()
    {
        QMessageBox box(QMessageBox::Question, "Own box", "Answered by whom?", QMessageBox::Yes | QMessageBox::No);
        QString answeredBy;
        answerNextModal<QMessageBox>(this, [&answeredBy](QMessageBox* shown) {
            answeredBy = "own poll";
            shown->done(QMessageBox::Yes);
        });
        const int result = box.exec();
        QCOMPARE(m_strays, QStringList());
        QCOMPARE(answeredBy, QString("own poll"));
        QCOMPARE(result, int(QMessageBox::Yes));
    }

private slots:
    void init()
    {
        if (QByteArray(QTest::currentTestFunction()) == "queuedInInit") {
            answerNextModal<QMessageBox>(this, [this](QMessageBox* box) {
                m_answeredByInit = box->windowTitle();
                box->done(QMessageBox::Yes);
            });
        }
    }

    void cleanup()
    {
        if (QByteArray(QTest::currentTestFunction()) == "caseLeavesABoxToCleanup") {
            endModalAnswers();
            expectOwnAnswer();
        }
    }

    // A case queues an answer and ends without a box; the next case shows one.
    void caseWithoutABox() { queueStray(); }
    void nextCaseHasABox() { expectOwnAnswer(); }

    // The same between the rows of one function.
    void rowWithoutABox_data()
    {
        QTest::addColumn<bool>("box");
        QTest::newRow("no box") << false;
        QTest::newRow("box") << true;
    }
    void rowWithoutABox()
    {
        QFETCH(bool, box);
        if (box)
            expectOwnAnswer();
        else
            queueStray();
    }

    // The box comes up a while after the answer was queued.
    void boxComesLater()
    {
        QString answered;
        answerNextModal<QMessageBox>(this, [&answered](QMessageBox* box) {
            answered = box->windowTitle();
            box->done(QMessageBox::Yes);
        });
        QMessageBox box(QMessageBox::Question, "Later", "Later?", QMessageBox::Yes | QMessageBox::No);
        int result = -1;
        QTimer::singleShot(50, &box, [&box, &result] { result = box.exec(); });
        QTRY_COMPARE(result, int(QMessageBox::Yes));
        QCOMPARE(answered, QString("Later"));
    }

    // Answers queued together, and an answer queued from inside another's,
    // each take one box, in order.
    void severalBoxesInOneCase()
    {
        QStringList answered;
        for (int i = 0; i < 2; ++i) {
            answerNextModal<QMessageBox>(this, [&answered](QMessageBox* box) {
                answered << box->windowTitle();
                box->done(QMessageBox::Yes);
            });
        }
        QMessageBox first(QMessageBox::Question, "First", "?", QMessageBox::Yes | QMessageBox::No);
        QMessageBox second(QMessageBox::Question, "Second", "?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(first.exec(), int(QMessageBox::Yes));
        QCOMPARE(second.exec(), int(QMessageBox::Yes));

        // The inner box opens while the outer one is still up.
        QMessageBox inner(QMessageBox::Question, "Inner", "?", QMessageBox::Yes | QMessageBox::No);
        int innerResult = -1;
        answerNextModal<QMessageBox>(this, [&](QMessageBox* outer) {
            answered << outer->windowTitle();
            answerNextModal<QMessageBox>(this, [&answered](QMessageBox* box) {
                answered << box->windowTitle();
                box->done(QMessageBox::No);
            });
            innerResult = inner.exec();
            outer->done(QMessageBox::Yes);
        });
        QMessageBox outer(QMessageBox::Question, "Outer", "?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(outer.exec(), int(QMessageBox::Yes));
        QCOMPARE(innerResult, int(QMessageBox::No));
        QCOMPARE(answered, (QStringList{ "First", "Second", "Outer", "Inner" }));
    }

    // init() belongs to its case: an answer queued there answers the case's box.
    void queuedInInit()
    {
        QMessageBox box(QMessageBox::Question, "From init", "?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.exec(), int(QMessageBox::Yes));
        QCOMPARE(m_answeredByInit, QString("From init"));
    }

    // cleanup() counts as its case, but the case's frame is gone: a cleanup()
    // that runs the event loop ends the case's answers first.
    void caseLeavesABoxToCleanup() { queueStray(); }

    // The context still ends the poll within its case.
    void contextEndsThePoll()
    {
        bool answered = false;
        {
            QObject scope;
            answerNextModal<QMessageBox>(&scope, [&answered](QMessageBox* box) {
                answered = true;
                box->done(QMessageBox::No);
            });
        }
        QMessageBox box(QMessageBox::Question, "After scope", "?", QMessageBox::Yes | QMessageBox::No);
        answerNextModal<QMessageBox>(this, [](QMessageBox* shown) { shown->done(QMessageBox::Yes); });
        QCOMPARE(box.exec(), int(QMessageBox::Yes));
        QVERIFY(!answered);
    }
};

QTEST_MAIN(ModalAnswerTest)
#include "ModalAnswerTest.moc"
