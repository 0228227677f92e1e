/*
 * Drives the account picker dialog over three offline accounts and checks its flags, its message,
 * its rows and the ways it can close. The fixture publishes one account list through a
 * LaunchServices scope, and the dialogs are built from the launch entry of installedUiServices().
 * The accounts are added once and keep their rows for the whole run; the default account is
 * cleared before each test. Widgets are found by object name, so renaming one in the dialog turns
 * the lookup here into a null pointer.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/ProfileSelectDialog.h"

#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace profileselectdialogtest {
// Hands out a list it does not own. The pointer starts null, so a test sets it before a dialog is
// built. Unqualified Services means this struct; ProfileSelectDialog::Services is the dialog's own
// argument type.
struct Services : LaunchServices {
    AccountList* list = nullptr;
    AccountList* accounts() override { return list; }
};
}  // namespace profileselectdialogtest

using namespace profileselectdialogtest;

class ProfileSelectDialogTest : public QObject {
    Q_OBJECT
    AccountList m_accounts;
    Services m_services;
    // Declared last so that it is destroyed first, while the services and the list behind it still
    // exist.
    std::unique_ptr<LaunchServices::Scoped> m_scoped;

private slots:
    // Runs once. The order of adding fixes the rows later tests rely on: First is 0, Second is 1,
    // Third is 2.
    void initTestCase()
    {
        m_accounts.addAccount(MinecraftAccount::createOffline("First"));
        m_accounts.addAccount(MinecraftAccount::createOffline("Second"));
        m_accounts.addAccount(MinecraftAccount::createOffline("Third"));
        m_services.list = &m_accounts;
        m_scoped = std::make_unique<LaunchServices::Scoped>(&m_services);
    }
    // Qt Test calls this before each test and each data row. Without it the default set in
    // rowsShowNoCheckBox would stay and move the preselection that the "OK" row of ending expects
    // at row 0.
    void init() { m_accounts.setDefaultAccount(nullptr); }

    // Bit 1 shows the global box and bit 2 the instance box, so 3 shows both, while 4 sets neither
    // bit and shows none.
    void flags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("global");
        QTest::addColumn<bool>("instance");
        QTest::newRow("none") << 0 << false << false;
        QTest::newRow("global") << 1 << true << false;
        QTest::newRow("instance") << 2 << false << true;
        QTest::newRow("both") << 3 << true << true;
        QTest::newRow("other bits") << 4 << false << false;
    }
    void flags()
    {
        QFETCH(int, flags);
        ProfileSelectDialog dialog(ProfileSelectDialog::Services{ installedUiServices().launch }, QString(), flags);
        // isHidden() is asked because the dialog is never shown here: isVisible() would be false
        // for both boxes whatever the flags.
        QTEST(!dialog.findChild<QCheckBox*>("globalDefaultCheck")->isHidden(), "global");
        QTEST(!dialog.findChild<QCheckBox*>("instDefaultCheck")->isHidden(), "instance");
        QCOMPARE(dialog.findChild<QCheckBox*>("globalDefaultCheck")->text(), QString("Use as default?"));
        QCOMPARE(dialog.findChild<QCheckBox*>("instDefaultCheck")->text(), QString("Use as default for this instance only?"));
    }

    void message_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "";
        QTest::newRow("given") << "Which account would you like to use?";
        QTest::newRow("markup stays text") << "<b>pick</b>";
    }
    void message()
    {
        QFETCH(QString, message);
        ProfileSelectDialog dialog(ProfileSelectDialog::Services{ installedUiServices().launch }, message, 1);
        auto* label = dialog.findChild<QLabel*>("msgLabel");
        // An empty message hides the label altogether; its text is compared only when there is
        // one.
        QCOMPARE(label->isHidden(), message.isEmpty());
        QCOMPARE(label->textFormat(), Qt::PlainText);
        if (!message.isEmpty())
            QCOMPARE(label->text(), message);
        QCOMPARE(dialog.windowTitle(), QString("Select an Account"));
    }

    void rowsShowNoCheckBox()
    {
        // Set before the dialog is built, because the preselected row is read straight after
        // construction.
        m_accounts.setDefaultAccount(m_accounts.at(2));
        ProfileSelectDialog dialog(ProfileSelectDialog::Services{ installedUiServices().launch });
        auto* view = dialog.findChild<QListView*>("listView");
        // Checks the view's model for consistency and reports a breach as a test failure.
        QAbstractItemModelTester tester(view->model());
        QCOMPARE(view->model()->rowCount(), 3);
        QCOMPARE(view->model()->index(1, 0).data().toString(), QString("Second"));
        for (int row = 0; row < 3; ++row)
            QVERIFY(!view->model()->index(row, 0).data(Qt::CheckStateRole).isValid());
        // The default account is preselected.
        QCOMPARE(view->currentIndex().row(), 2);
        // The list itself still reports row 2 as checked, so the missing check boxes are
        // particular to the model the view uses.
        QCOMPARE(m_accounts.index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void ending_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("chosen");  // row, or -1 for none
        // The test selects nothing here and there is no default account, so row 0 comes from the
        // dialog's own preselection.
        QTest::newRow("OK") << "ok" << 0;
        QTest::newRow("OK with none selected") << "ok none" << -1;
        QTest::newRow("Cancel after choosing") << "cancel" << -1;
        QTest::newRow("double click") << "double click" << 1;
    }
    void ending()
    {
        QFETCH(QString, ending);
        QFETCH(int, chosen);
        ProfileSelectDialog dialog(ProfileSelectDialog::Services{ installedUiServices().launch }, QString(), 1);
        auto* view = dialog.findChild<QListView*>("listView");
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        dialog.findChild<QCheckBox*>("globalDefaultCheck")->setChecked(true);
        // Shown without a loop of its own: the ending comes straight after.
        dialog.open();
        {
            if (ending == "ok") {
                buttons->button(QDialogButtonBox::Ok)->click();
            } else if (ending == "ok none") {
                // Clears the selection but leaves the current index in place, so the null account
                // expected here means OK goes by the selection.
                view->selectionModel()->clearSelection();
                buttons->button(QDialogButtonBox::Ok)->click();
            } else if (ending == "cancel") {
                // A row is made current first, to show that Cancel discards a choice already made.
                view->setCurrentIndex(view->model()->index(2, 0));
                buttons->button(QDialogButtonBox::Cancel)->click();
            } else {
                const QModelIndex index = view->model()->index(1, 0);
                view->setCurrentIndex(index);
                // Emitting the signal directly avoids depending on where the row is painted.
                emit view->doubleClicked(index);
            }
        }
        QVERIFY(!dialog.isVisible());
        // The null pointer is spelled with its type so that both branches of the conditional
        // agree.
        QCOMPARE(dialog.selectedAccount(), chosen < 0 ? MinecraftAccountPtr() : m_accounts.at(chosen));
        // The box can be read after any ending.
        QVERIFY(dialog.useAsGlobalDefault());
        QVERIFY(!dialog.useAsInstanceDefault());
    }

    void emptyList()
    {
        AccountList empty;
        // List, services, scope and dialog are declared in this order so that they are destroyed
        // in reverse, none outliving what it points to.
        Services services;
        services.list = &empty;
        LaunchServices::Scoped scoped(&services);
        ProfileSelectDialog dialog(ProfileSelectDialog::Services{ installedUiServices().launch });
        dialog.open();
        // With no row to pick, OK still closes the dialog and the chosen account is null.
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.selectedAccount());
    }
};

QTEST_MAIN(ProfileSelectDialogTest)
#include "ProfileSelectDialogTest.moc"
