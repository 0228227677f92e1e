/*
 * Checks the ownership rules of shared_qobject_ptr: copies and casts share one ownership, and
 * releasing the last of them schedules the object's deletion instead of destroying it on the spot.
 * The cases watch the raw object through a QPointer, which turns null when the object dies. They
 * flush deferred deletes by hand, because no event loop runs between their steps.
 */
#include "TaskTestSupport.h"

#include "tasks/QObjectPtr.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

class QObjectPtrTest : public QObject {
    Q_OBJECT

private slots:
    void lastReleaseDeletesLater()
    {
        auto first = makeShared<QObject>();
        QPointer<QObject> watched = first.get();
        auto second = first;
        first.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched);  // a copy still holds it

        second.reset();
        QVERIFY(watched);  // released, but deletion waits for the event loop
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
    }

    void releaseInsideOwnSignalIsSafe()
    {
        auto task = makeShared<FakeTask>(FakeTask::Outcome::Succeed);
        QPointer<Task> watched = task.get();
        bool finishedSeen = false;
        // The handler of the first end signal drops the only reference; the task still
        // emits finished() afterwards from the same call.
        connect(task.get(), &Task::succeeded, this, [&task] { task.reset(); });
        connect(task.get(), &Task::finished, this, [&finishedSeen] { finishedSeen = true; });
        // Called through watched because the succeeded handler resets task during this very call;
        // start() has to return into an object that is still alive.
        watched->start();
        QVERIFY(finishedSeen);
        QVERIFY(watched);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
    }

    void castsKeepOneOwnership()
    {
        auto fake = makeShared<FakeTask>();
        Task::Ptr asTask = fake;
        QCOMPARE(asTask.get(), static_cast<Task*>(fake.get()));
        QVERIFY(asTask == fake);

        shared_qobject_ptr<QObject> asObject = asTask;
        QCOMPARE(asObject.objectCast<Task>().get(), asTask.get());
        QVERIFY(!asObject.objectCast<QTimer>());
        auto back = asTask.dynamicCast<FakeTask>();
        QVERIFY(back);
        QCOMPARE(back.get(), fake.get());
        // Dropped early so that back alone holds the task once fake and asTask are reset below.
        asObject.reset();

        QPointer<Task> watched = fake.get();
        fake.reset();
        asTask.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched);  // the cast copy still owns it
        back.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
    }

    void usableAsSetMember()
    {
        auto a = makeShared<QObject>();
        auto b = makeShared<QObject>();
        // Listing a twice exercises hashing and equality: both copies point at the same object, so
        // three entries give a size of 2.
        QSet<shared_qobject_ptr<QObject>> set{ a, b, a };
        QCOMPARE(set.size(), 2);
        QVERIFY(set.contains(b));
        shared_qobject_ptr<QObject> empty;
        QVERIFY(!empty);
        QVERIFY(empty == nullptr);
    }

    // Runs after each case, so objects whose last pointer went out of scope there are deleted
    // before the next case starts.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

QTEST_GUILESS_MAIN(QObjectPtrTest)
#include "QObjectPtrTest.moc"
