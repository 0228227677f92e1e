/*
 * Checks the text, icon, buttons and lifetime of the message boxes shown for the state an updater
 * leaves behind. Each box comes unshown from a factory function, so its properties can be read
 * without running a dialog. Boxes held in a unique_ptr are deleted by the test, while the success
 * box deletes itself when it is closed.
 */
#include "application/UpdateLockFile.h"
#include "application/UpdateMarkerDialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

class UpdateMarkerDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void lockBox()
    {
        UpdateLockInfo info;
        info.timestamp = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
        info.from = "1.0";
        info.to = "1.1";
        info.target = "/opt/q";
        info.dataPath = "/data";
        std::unique_ptr<QMessageBox> box(UpdateMarkerDialogs::makeLockBox(info, "/data/.kelvo_launcher_update.lock", "/data/logs/u.log", "log text"));
        QCOMPARE(box->objectName(), "updateLockBox");
        QCOMPARE(box->windowTitle(), "Update In Progress");
        QCOMPARE(box->icon(), QMessageBox::Warning);
        const QString text = box->text();
        QVERIFY(text.startsWith("This installation has a update lock file present at: /data/.kelvo_launcher_update.lock\n\n"));
        // The timestamp is printed in ISO form with the Z of UTC, so the expected text does not
        // depend on the machine's time zone.
        QVERIFY(text.contains("Timestamp: 2025-01-02T03:04:05Z\nUpdating from version 1.0 to 1.1\nTarget install path: /opt/q\nData Path: /data\n"));
        QVERIFY(text.contains("Check the Kelvo Launcher updater log at: \n/data/logs/u.log\n"));
        QVERIFY(text.endsWith("To delete this lock and proceed select \"Ignore\" below."));
        QCOMPARE(box->standardButtons(), QMessageBox::Ignore | QMessageBox::Abort);
        // defaultButton() returns a QPushButton pointer and button() a QAbstractButton pointer;
        // the cast gives QCOMPARE two values of one type. Abort as default means that pressing
        // Enter does not delete the lock.
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Abort));
        QCOMPARE(box->detailedText(), "log text");
        QCOMPARE(box->minimumWidth(), 460);
    }

    void failedBoxWithoutLog()
    {
        std::unique_ptr<QMessageBox> box(UpdateMarkerDialogs::makeFailedBox("/data/logs/u.log", QString()));
        QCOMPARE(box->windowTitle(), "Update Failed");
        QVERIFY(box->text().startsWith("An update attempt failed\n\n"));
        QVERIFY(box->text().endsWith("/data/logs/u.log\nfor details on the last update attempt."));
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Abort));
        QVERIFY(box->button(QMessageBox::Ignore));
        // A missing updater log gives no details rather than an empty pane.
        QVERIFY(box->detailedText().isEmpty());
    }

    void succeededBox()
    {
        // The box frees itself on close, so a guarded pointer is used: it turns null on deletion,
        // where a unique_ptr would delete a second time.
        QPointer<QMessageBox> box = UpdateMarkerDialogs::makeSucceededBox("2.0", "/l.log", "done");
        QCOMPARE(box->windowTitle(), "Update Succeeded");
        QCOMPARE(box->text(), "Update succeeded\n\nYou are now running 2.0 .\nCheck the Kelvo Launcher updater log at: \n/l.log\nfor details.");
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        box->open();
        box->close();
        // The deletion is deferred to the event loop, so the pointer is not yet null right after
        // close().
        QTRY_VERIFY(box.isNull());
    }

    void noexecBox()
    {
        std::unique_ptr<QMessageBox> box(UpdateMarkerDialogs::makeNoexecTmpBox());
        // Turned off so that the unique_ptr stays the only owner of the box.
        box->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(box->windowTitle(), "Incompatible system configuration");
        QVERIFY(box->text().startsWith("Your /tmp directory is currently mounted with the 'noexec' flag enabled.\n"));
        QCOMPARE(box->icon(), QMessageBox::Information);
    }
};

// Message boxes are widgets and need a full QApplication.
QTEST_MAIN(UpdateMarkerDialogsTest)
#include "UpdateMarkerDialogsTest.moc"
