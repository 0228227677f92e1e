/*
 * Drives the name dialog through its child widgets, looked up by object name, and checks what a
 * user would see and whether OK can be pressed. Two things decide on a name: a validator on the
 * line edit and a hidden checkbox that lifts it. The name tests put text in through setUsername()
 * or simulated keys, then read the OK button and username(). The size tests show the dialog first
 * and retry their checks, because layouts settle in the event loop.
 */
#include "ui/dialogs/ChooseOfflineNameDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The lookup depends on the object name "buttonBox": findChild() returns null for a name it does
// not find, and the result is used directly.
QPushButton* okButton(ChooseOfflineNameDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
}

} // namespace

// Qt Test runs the private slots one by one. A slot ending in _data fills a table for the slot of
// the same name, which then runs once per row.
class ChooseOfflineNameDialogTest : public QObject {
    Q_OBJECT

private slots:
    void look()
    {
        ChooseOfflineNameDialog dialog("Choose a local profile name.");
        QCOMPARE(dialog.objectName(), QString("quorvaleLocalProfileDialog"));
        QCOMPARE(dialog.windowTitle(), QString("Quorvale / Local Profile"));
        QCOMPARE(dialog.minimumWidth(), 450);
        auto* layout = dialog.findChild<QVBoxLayout*>("verticalLayout");
        QCOMPARE(layout->spacing(), 15);
        QCOMPARE(layout->contentsMargins(), QMargins(18, 18, 18, 18));
        auto* hero = dialog.findChild<QFrame*>("quorvaleDialogHero");
        QVERIFY(hero);
        QCOMPARE(layout->itemAt(0)->widget(), hero);
        QCOMPARE(hero->findChild<QLabel*>("quorvaleDialogTitle")->text(), QString("LOCAL PROFILE"));
        QCOMPARE(dialog.findChild<QLabel*>("label")->text(), QString("Choose a local profile name."));
        QVERIFY(dialog.findChild<QLabel*>("label")->wordWrap());
        // isHidden() reports an explicit hide. isVisible() would prove nothing here, as it is
        // false for every child of a dialog that was never shown.
        QVERIFY(dialog.findChild<QCheckBox*>("allowInvalidUsernames")->isHidden());
        QCOMPARE(dialog.findChild<QLineEdit*>("usernameTextBox")->placeholderText(), QString("Username"));
        QCOMPARE(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->text(),
                 QString("Cancel"));
        QVERIFY(!okButton(dialog)->isEnabled());
    }

    // A long message wraps across the dialog's width, not at half of it.
    void messageTakesTheWidth()
    {
        ChooseOfflineNameDialog dialog(QStringLiteral("Choose a local profile name. It is used on servers that run in "
                                                      "offline mode and in single-player worlds; it can be changed later."));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* field = dialog.findChild<QLineEdit*>("usernameTextBox");
        // Retried because another layout pass may follow the window's exposure.
        QTRY_COMPARE(dialog.findChild<QLabel*>("label")->width(), field->width());
    }

    // The accounts page's two-line message is whole at the dialog's first
    // size and at its smallest, and the dialog can be made larger.
    void messageIsWhole()
    {
        ChooseOfflineNameDialog dialog(QStringLiteral("Choose a local profile name. Offline profiles cannot join servers "
                                                      "that require Microsoft authentication."));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* label = dialog.findChild<QLabel*>("label");
        // heightForWidth() is the height the wrapped text needs at the label's present width. A
        // label 32 high that needs 48 would lose a line, and the failure would read "32 < 48".
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QString("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        // A fixed size would make the maximum equal to the minimum.
        QVERIFY(dialog.maximumHeight() > dialog.minimumHeight());
        QVERIFY(dialog.maximumWidth() > dialog.minimumWidth());
        dialog.resize(dialog.minimumSize());
        QTRY_COMPARE(dialog.size(), dialog.minimumSize());
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QString("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        // The size is the minimum at this point, so a minimum width of 450 has to become 650.
        dialog.resize(dialog.width() + 200, dialog.height() + 100);
        QTRY_COMPARE(dialog.width(), dialog.minimumWidth() + 200);
    }

    // None of these names satisfies the rule for typed names. The padded row also shows that
    // neither space around the name is trimmed.
    void storedNameShownUnchanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("space") << "my name";
        QTest::newRow("hyphen") << "my-name";
        QTest::newRow("padded") << " Steve ";
    }
    void storedNameShownUnchanged()
    {
        QFETCH(QString, stored);
        ChooseOfflineNameDialog dialog("m");
        // A validator filters typed keys, not text set from code, so an unfit name can get into
        // the field and OK has to stay off by itself.
        dialog.setUsername(stored);
        QCOMPARE(dialog.username(), stored);
        QVERIFY(!okButton(dialog)->isEnabled());
        // Correcting it by typing brings the button back.
        auto* field = dialog.findChild<QLineEdit*>("usernameTextBox");
        field->clear();
        // keyClicks() sends the characters through the validator, as real typing does.
        QTest::keyClicks(field, "my_name");
        QVERIFY(okButton(dialog)->isEnabled());
    }

    // allowedWithBox is the expected state of OK once the box is ticked: only the empty name is
    // still refused.
    void hiddenBoxSetInCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowedWithBox");
        QTest::newRow("space") << "my name" << true;
        QTest::newRow("two") << "ab" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("valid") << "Steve" << true;
    }
    void hiddenBoxSetInCode()
    {
        QFETCH(QString, name);
        ChooseOfflineNameDialog dialog("m");
        dialog.setUsername(name);
        auto* box = dialog.findChild<QCheckBox*>("allowInvalidUsernames");
        auto* field = dialog.findChild<QLineEdit*>("usernameTextBox");
        // Taken before the box is touched, so the last comparison can demand that unticking brings
        // back exactly this state. For "my name" OK goes off, on, off.
        const bool ruleResult = okButton(dialog)->isEnabled();
        box->setChecked(true);
        QTEST(okButton(dialog)->isEnabled(), "allowedWithBox");
        QVERIFY(!field->validator());
        box->setChecked(false);
        QVERIFY(field->validator());
        QCOMPARE(okButton(dialog)->isEnabled(), ruleResult);
    }

    void typingPastTheRuleWithTheBox()
    {
        ChooseOfflineNameDialog dialog("m");
        // Ticked before typing, since the validator would otherwise judge each key as it arrives.
        dialog.findChild<QCheckBox*>("allowInvalidUsernames")->setChecked(true);
        auto* field = dialog.findChild<QLineEdit*>("usernameTextBox");
        QTest::keyClicks(field, "a-b c");
        QCOMPARE(dialog.username(), QString("a-b c"));
        QVERIFY(okButton(dialog)->isEnabled());
    }
};

// The generated moc file is included because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(ChooseOfflineNameDialogTest)
#include "ChooseOfflineNameDialogTest.moc"
