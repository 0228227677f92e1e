/*
 * Checks the texts of UntrustedModsDialog and the lock on its OK button. The confirmation box
 * starts disabled and unlocks after a delay, and OK is enabled only while that box is ticked. The
 * tests shorten the delay, wait for the box to unlock, then tick it in several ways or cancel the
 * dialog. Widgets are looked up by object name, so renaming them in the dialog breaks these tests.
 */
#include "ui/dialogs/UntrustedModsDialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// The lookup result is used without a null check, so the dialog must have a button box named
// buttonBox.
QPushButton* ok(UntrustedModsDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}

QCheckBox* confirmBox(UntrustedModsDialog& dialog)
{
    return dialog.findChild<QCheckBox*>(QStringLiteral("confirmCheckbox"));
}
}  // namespace

class UntrustedModsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void form()
    {
        // The first path contains markup on purpose: the list must show the tags as plain
        // characters.
        UntrustedModsDialog dialog({"overrides/mods/<b>a</b>.jar", "mods/b.jar"});
        QCOMPARE(dialog.objectName(), QStringLiteral("UntrustedModsDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Easy There!"));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("labelAbove"))->text().contains(
            QStringLiteral("not hosted on Modrinth or CurseForge")));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("labelBelow"))->text().contains(
            QStringLiteral("We strongly recommend only importing modpacks from trusted sources.")));
        QCOMPARE(confirmBox(dialog)->text(), QStringLiteral("I trust this modpack and wish to proceed regardless"));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("modList"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("overrides/mods/<b>a</b>.jar"));
        // Read before any override, so this pins the default delay of 3000 ms that the other tests
        // shorten.
        QCOMPARE(dialog.confirmDelayForTests(), 3000);
    }

    void confirmation()
    {
        UntrustedModsDialog dialog({"mods/x.jar"});
        QCheckBox* box = confirmBox(dialog);
        QVERIFY(!ok(dialog)->isEnabled());
        QVERIFY(!box->isEnabled());
        // A click on the locked box does nothing.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QVERIFY(!ok(dialog)->isEnabled());

        // Changing the delay on an existing dialog must take effect on the running lock, or the
        // wait below would depend on the default 3000 ms.
        dialog.setConfirmDelayForTests(10);
        QCOMPARE(dialog.confirmDelayForTests(), 10);
        QTRY_VERIFY(box->isEnabled());
        // Unlocking the box is not enough; OK waits for the tick.
        QVERIFY(!ok(dialog)->isEnabled());

        box->click();
        QVERIFY(ok(dialog)->isEnabled());
        box->click();
        QVERIFY(!ok(dialog)->isEnabled());
        // Third click: on, off, on again. The box has to end ticked, or the click on OK below
        // would hit a disabled button.
        box->click();

        // The spy is connected before the click, since it records only signals emitted after its
        // creation.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        QTest::mouseClick(ok(dialog), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    }

    // Ticking without a click (the accessibility action, a keyboard toggle)
    // enables OK as a click does.
    void tickWithoutAClick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("accessibility action") << "accessible";
        QTest::newRow("set checked") << "setChecked";
    }
    void tickWithoutAClick()
    {
        QFETCH(QString, how);
        UntrustedModsDialog dialog({"mods/x.jar"});
        dialog.setConfirmDelayForTests(10);
        QCheckBox* box = confirmBox(dialog);
        QTRY_VERIFY(box->isEnabled());
        if (how == "accessible") {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            QVERIFY(face && face->actionInterface());
            const QStringList actions = face->actionInterface()->actionNames();
            // Prefers the toggle action and falls back to press when the interface does not list
            // toggle.
            face->actionInterface()->doAction(actions.contains(QAccessibleActionInterface::toggleAction())
                                                  ? QAccessibleActionInterface::toggleAction()
                                                  : QAccessibleActionInterface::pressAction());
        } else {
            // setChecked() emits toggled() but not clicked(), so OK must follow the state of the
            // box and not its clicks.
            box->setChecked(true);
        }
        QVERIFY(box->isChecked());
        QVERIFY(ok(dialog)->isEnabled());
        box->setChecked(false);
        QVERIFY(!ok(dialog)->isEnabled());
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("afterUnlock");
        QTest::newRow("while locked") << false;
        QTest::newRow("after unlock and tick") << true;
    }
    void cancel()
    {
        QFETCH(bool, afterUnlock);
        UntrustedModsDialog dialog({"mods/x.jar"});
        if (afterUnlock) {
            // Even with a delay of 0 the unlock is waited for, as it may need a turn of the event
            // loop.
            dialog.setConfirmDelayForTests(0);
            QTRY_VERIFY(confirmBox(dialog)->isEnabled());
            confirmBox(dialog)->click();
        }
        dialog.open();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Rejected is 0, which is also the result of a dialog nobody has answered, so the hidden
        // state is what proves that Cancel closed it.
        QVERIFY(dialog.isHidden());
    }
};

QTEST_MAIN(UntrustedModsDialogTest)
#include "UntrustedModsDialogTest.moc"
