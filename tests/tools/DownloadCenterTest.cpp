/*
 * Exercises the download window from two sides: the row texts written into a tree, and the stop,
 * retry and pause buttons pressed in a built dialog. Entries are registered into a fixture list
 * that is installed afresh before each test, then edited directly to reach the state under test.
 * Tests that open the window queue a DialogAnswers handler first, show the window, and check
 * results once no handler is pending. Widgets are found by object name, so renaming one in the
 * window breaks these tests.
 */
#include "tools/DownloadCenter.h"

#include "tasks/Task.h"
#include "platforms/DownloadList.h"
#include "support/DialogAnswers.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// A download that runs until it is stopped.
class FakeDownload : public Task {
public:
    int aborts = 0;
    bool canAbort() const override { return true; }
    bool abort() override
    {
        ++aborts;
        emitAborted();
        return true;
    }

protected:
    // Does nothing, so a started task never finishes by itself and remains there to be aborted.
    void executeTask() override {}
};

}  // namespace

class DownloadCenterTest : public QObject {
    Q_OBJECT

    Quorvale::DownloadList m_list;
    // Declared after m_list so that it is destroyed first, while the list it points to still
    // exists.
    std::unique_ptr<Quorvale::DownloadList::Scoped> m_installed;

    // Registers an entry without a task, then overwrites its state. It takes the last entry as the
    // new one, so registration has to append. The returned pointer shares the entry with the list,
    // letting a test set progress, speed or error before the rows are drawn.
    static std::shared_ptr<Quorvale::DownloadEntry> add(const QString& name, const QString& state, std::function<void()> retry = {})
    {
        Quorvale::registerDownload(nullptr, name, std::move(retry));
        auto entry = Quorvale::downloadEntries().last();
        entry->state = state;
        return entry;
    }
    static QStringList row(QTreeWidget* tree, int index)
    {
        QStringList texts;
        for (int column = 0; column < 5; ++column)
            texts << tree->topLevelItem(index)->text(column);
        return texts;
    }

private slots:
    void init()
    {
        // Assigning the new Scoped directly would construct it before the old one was destroyed;
        // the reset keeps the two from overlapping.
        m_installed.reset();
        m_list.entries().clear();
        m_list.setQueuePaused(false);
        m_installed = std::make_unique<Quorvale::DownloadList::Scoped>(&m_list);
    }

    void rowTexts()
    {
        auto waiting = add("Sodium", "Downloading");
        auto third = add("Lithium <b>", "Downloading");
        third->current = 1;
        third->total = 3;
        // 3276.8 bytes per second is 3.2 KiB, expected to show as "3 KiB/s".
        third->speed = 2048 * 1.6;
        auto done = add("Iris", "Complete");
        done->current = done->total = 10;
        auto failed = add("Bad", "Failed");
        failed->error = "Network <i>down</i>";
        QTreeWidget tree;
        tree.setColumnCount(5);
        // Checks the model's consistency while the refresh inserts and changes rows, and reports
        // violations as test failures.
        QAbstractItemModelTester tester(tree.model());
        Quorvale::refreshDownloadRows(&m_list, &tree);
        QCOMPARE(tree.topLevelItemCount(), 4);
        QCOMPARE(row(&tree, 0), (QStringList{ "Sodium", "Downloading", "—", "0 KiB/s", "" }));
        // Progress is 1 of 3, giving 33.3%, and the markup in the name has to come through as
        // literal text.
        QCOMPARE(row(&tree, 1), (QStringList{ "Lithium <b>", "Downloading", "33.3%", "3 KiB/s", "" }));
        QCOMPARE(row(&tree, 2), (QStringList{ "Iris", "Complete", "100.0%", "0 KiB/s", "" }));
        QCOMPARE(row(&tree, 3), (QStringList{ "Bad", "Failed", "—", "0 KiB/s", "Network <i>down</i>" }));
    }

    void retryOnlyFailedOrStopped_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("retried");
        QTest::newRow("failed") << "Failed" << true;
        QTest::newRow("stopped") << "Stopped" << true;
        QTest::newRow("complete") << "Complete" << false;
        QTest::newRow("downloading") << "Downloading" << false;
        QTest::newRow("queued") << "Queued" << false;
    }
    void retryOnlyFailedOrStopped()
    {
        QFETCH(QString, state);
        QFETCH(bool, retried);
        int retries = 0;
        add("Sodium", state, [&retries] { ++retries; });
        DialogAnswers answers;
        answers.next<QDialog>([](QDialog* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("quorvaleDownloadList");
            tree->setCurrentItem(tree->topLevelItem(0));
            // click() does nothing on a disabled button, so zero retries is met whether the button
            // is disabled or its handler declines.
            dialog->findChild<QPushButton*>("quorvaleDownloadRetry")->click();
            dialog->accept();
        });
        Quorvale::showDownloadCenter(&m_list, nullptr);
        // Runs the event loop until the handler has been used, so the counter is not read too
        // early.
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(retries, retried ? 1 : 0);
    }

    // The selected row keeps the download it showed when the oldest entry
    // leaves the list, and stop acts on a vanished task without harm.
    void stopActsOnTheShownDownload()
    {
        auto* oldest = new FakeDownload;
        auto* shown = new FakeDownload;
        Quorvale::registerDownload(oldest, "Oldest", {});
        Quorvale::registerDownload(shown, "Shown", {});
        oldest->start();
        shown->start();
        auto* gone = new FakeDownload;
        Quorvale::registerDownload(gone, "Gone", {});
        // The entry stays in the list after its task is destroyed, which gives the third row
        // nothing to stop.
        delete gone;
        QString stateAfterStop;
        DialogAnswers answers;
        answers.next<QDialog>([&](QDialog* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>("quorvaleDownloadList");
            tree->setCurrentItem(tree->topLevelItem(1));
            // The tree still has Shown at row 1, but index 1 of the list is now Gone. A stop that
            // looked up the entry by row number would miss Shown and leave its abort count at 0.
            Quorvale::downloadEntries().removeFirst();  // the list dropped its oldest entry since the last refresh
            dialog->findChild<QPushButton*>("quorvaleDownloadStop")->click();
            tree->setCurrentItem(tree->topLevelItem(2));
            dialog->findChild<QPushButton*>("quorvaleDownloadStop")->click();
            dialog->accept();
        });
        Quorvale::showDownloadCenter(&m_list, nullptr);
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(shown->aborts, 1);
        QCOMPARE(oldest->aborts, 0);
        delete oldest;
        delete shown;
    }

    void pauseTextFollowsTheFlag()
    {
        QStringList texts;
        auto press = [&](QDialog* dialog) {
            auto* pause = dialog->findChild<QPushButton*>("quorvaleDownloadPause");
            texts << pause->text();
            pause->click();
            texts << pause->text();
            dialog->accept();
        };
        DialogAnswers answers;
        answers.next<QDialog>(press);
        Quorvale::showDownloadCenter(&m_list, nullptr);
        QTRY_COMPARE(answers.pending(), 0);
        QVERIFY(m_list.queuePaused());
        // The reopened window has had no click, so its "RESUME" text can only come from the flag
        // kept in the list.
        answers.next<QDialog>([&](QDialog* dialog) {
            texts << dialog->findChild<QPushButton*>("quorvaleDownloadPause")->text();
            QCOMPARE(dialog->windowTitle(), QString("Quorvale / Downloads"));
            dialog->accept();
        });
        Quorvale::showDownloadCenter(&m_list, nullptr);
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(texts, (QStringList{ "PAUSE DOWNLOAD QUEUE", "RESUME DOWNLOAD QUEUE", "RESUME DOWNLOAD QUEUE" }));
    }

    // The window shows and pauses the list it is handed, not the installed one.
    void showsTheListItIsHanded()
    {
        add("Installed", "Downloading");
        Quorvale::DownloadList handed;
        auto entry = std::make_shared<Quorvale::DownloadEntry>();
        entry->name = "Handed";
        entry->state = "Queued";
        handed.entries().append(entry);
        const std::unique_ptr<QDialog> centre(Quorvale::buildDownloadCenter(&handed, nullptr));
        auto* tree = centre->findChild<QTreeWidget*>("quorvaleDownloadList");
        // Both lists hold one entry, so the count alone cannot tell them apart; the name check
        // does.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(row(tree, 0).first(), QString("Handed"));
        centre->findChild<QPushButton*>("quorvaleDownloadPause")->click();
        QVERIFY(handed.queuePaused());
        QVERIFY(!m_list.queuePaused());
    }
};

// Supplies the QApplication that the widgets need. The moc include below is required because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(DownloadCenterTest)
#include "DownloadCenterTest.moc"
