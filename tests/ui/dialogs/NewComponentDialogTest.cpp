/*
 * Checks the dialog that asks for a component's name and uid, driving it through its child widgets
 * and reading back name(), uid() and the state of OK. Widgets are looked up by object name, so
 * those names are part of what the tests fix. The main table feeds a name and a uid into a fresh
 * dialog per row and compares the proposed uid, the resulting uid and whether OK may be pressed.
 * The remaining tests cover prefilled fields and accepting by a click.
 */
#include "ui/dialogs/NewComponentDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
QLineEdit* field(NewComponentDialog& dialog, const char* name)
{
    // findChild gives null for an unknown name and the callers use the result at once, so a
    // renamed field crashes the test instead of failing a comparison.
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* newComponentDialogOkButton(NewComponentDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}
}  // namespace

class NewComponentDialogTest : public QObject {
    Q_OBJECT

private slots:
    void form()
    {
        NewComponentDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("NewComponentDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Empty Component"));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QVERIFY(dialog.isModal());
        QCOMPARE(field(dialog, "nameTextBox")->placeholderText(), QStringLiteral("Name"));
        QCOMPARE(field(dialog, "uidTextBox")->placeholderText(), QStringLiteral("uid"));
        QCOMPARE(dialog.findChild<QFrame*>(QStringLiteral("line"))->frameShadow(), QFrame::Sunken);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.focusWidget(), field(dialog, "nameTextBox"));
        QVERIFY(!newComponentDialogOkButton(dialog)->isEnabled());
        // The placeholder "uid" is a hint and no value: with both fields empty, uid() stays empty
        // too.
        QCOMPARE(dialog.uid(), QString());
        QCOMPARE(dialog.name(), QString());
    }

    // In each row the placeholder is the uid proposed from the name, and result is what uid()
    // returns: the trimmed uid field, or the proposal when that field is empty. "My Mod 2" loses
    // its digit and spaces and is lowered to "mymod", put after the fixed prefix.
    void proposalAndOk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("ok");
        QTest::newRow("name with digit and space")
            << "My Mod 2" << "" << "org.zentrik.custom.mymod" << "org.zentrik.custom.mymod" << true;
        // No letter survives, so there is no proposal: the placeholder falls back to "uid", uid()
        // is empty and OK stays off.
        QTest::newRow("digits and punctuation only") << "1.2 - 3!" << "" << "uid" << "" << false;
        QTest::newRow("trimmed uid") << "Extra" << "  org.example.extra  " << "org.zentrik.custom.extra"
                                     << "org.example.extra" << true;
        QTest::newRow("capitals lowered") << "FooBAR" << "" << "org.zentrik.custom.foobar"
                                          << "org.zentrik.custom.foobar" << true;
        // Letters outside plain a to z are dropped, not replaced by their base letter: "Café Über"
        // becomes "cafber", not "cafeuber".
        QTest::newRow("accented letters dropped") << "Caf\u00e9 \u00dcber" << "" << "org.zentrik.custom.cafber"
                                                  << "org.zentrik.custom.cafber" << true;
        // The uid alone would do, but a name that trims to nothing keeps OK off.
        QTest::newRow("name of spaces") << "    " << "org.example.x" << "uid" << "org.example.x" << false;
        QTest::newRow("taken uid") << "Taken" << "org.example.taken" << "org.zentrik.custom.taken"
                                   << "org.example.taken" << false;
        QTest::newRow("taken uid with spaces") << "Taken" << " org.example.taken" << "org.zentrik.custom.taken"
                                               << "org.example.taken" << false;
        QTest::newRow("taken compares letter case") << "Taken" << "org.example.TAKEN" << "org.zentrik.custom.taken"
                                                    << "org.example.TAKEN" << true;
        // A proposal is checked against the taken list just like a typed uid.
        QTest::newRow("proposal taken") << "Mine" << "" << "org.zentrik.custom.mine" << "org.zentrik.custom.mine"
                                        << false;
        QTest::newRow("parent folder refused") << "Evil" << "../x" << "org.zentrik.custom.evil" << "../x" << false;
        QTest::newRow("empty part refused") << "Evil" << "a..b" << "org.zentrik.custom.evil" << "a..b" << false;
        QTest::newRow("slash refused") << "Evil" << "a/b" << "org.zentrik.custom.evil" << "a/b" << false;
        QTest::newRow("inner space refused") << "Evil" << "a b" << "org.zentrik.custom.evil" << "a b" << false;
    }
    void proposalAndOk()
    {
        QFETCH(QString, name);
        QFETCH(QString, uid);
        QFETCH(QString, placeholder);
        QFETCH(QString, result);
        QFETCH(bool, ok);
        NewComponentDialog dialog;
        // Must come before the inserts, because the list is consulted when a field changes. Set
        // afterwards, the rows with taken uids would find OK enabled.
        dialog.setTakenUids({"org.example.taken", "org.zentrik.custom.mine"});
        field(dialog, "nameTextBox")->insert(name);
        field(dialog, "uidTextBox")->insert(uid);
        QCOMPARE(field(dialog, "uidTextBox")->placeholderText(), placeholder);
        QCOMPARE(dialog.uid(), result);
        QCOMPARE(dialog.name(), name.trimmed());
        QCOMPARE(newComponentDialogOkButton(dialog)->isEnabled(), ok);
    }

    void constructorFillsTheFields()
    {
        NewComponentDialog dialog(QStringLiteral(" Library "), QStringLiteral("org.example.lib"));
        QCOMPARE(dialog.name(), QStringLiteral("Library"));
        QCOMPARE(dialog.uid(), QStringLiteral("org.example.lib"));
        QVERIFY(newComponentDialogOkButton(dialog)->isEnabled());
        // The taken list is looked at again only on the next change.
        dialog.setTakenUids({"org.example.lib"});
        QVERIFY(newComponentDialogOkButton(dialog)->isEnabled());
        // A change to the name alone rechecks the unchanged uid against the new list, which now
        // holds it.
        field(dialog, "nameTextBox")->setText(QStringLiteral("Library 2"));
        QVERIFY(!newComponentDialogOkButton(dialog)->isEnabled());
    }

    void okAccepts()
    {
        NewComponentDialog dialog(QStringLiteral("Name"));
        // open() shows the dialog without blocking, so the test can go on to click OK itself.
        dialog.open();
        QVERIFY(newComponentDialogOkButton(dialog)->isEnabled());
        QTest::mouseClick(newComponentDialogOkButton(dialog), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // No uid was given, so the accepted dialog reports the proposal made from "Name".
        QCOMPARE(dialog.uid(), QStringLiteral("org.zentrik.custom.name"));
    }
};

QTEST_MAIN(NewComponentDialogTest)
#include "NewComponentDialogTest.moc"
