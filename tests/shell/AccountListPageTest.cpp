/*
 * Drives the accounts page through its actions, buttons and keys, and checks the outcome in the
 * account list behind it. init() makes a new list for each test and puts the fake launch services,
 * sign-in and authentication environment in force before the test builds its page; cleanup() takes
 * them away in reverse. Actions are found by object name and mostly work on the row chosen with
 * select(). Boxes open without blocking, so a test queues its answer first, triggers the action,
 * and then waits for the list to change.
 */
#include "shell/AccountListPage.h"

#include "auth/AccountList.h"
#include "game/controller/LaunchServices.h"
#include "shell/AccountSkinDialog.h"
#include "support/AccountFixtures.h"
#include "support/AuthTestEnvironment.h"
#include "support/FakeAuthServices.h"
#include "support/InstalledShellContext.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "support/TestFiles.h"
#include "ui/dialogs/AccountSignIn.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/MSALoginDialog.h"
#include "ui/widgets/VersionListView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>

#include <functional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace accountlistpagetest {

struct Services : LaunchServices {
    // Not owned: init() points it at the list the test class holds.
    AccountList* list = nullptr;
    AccountList* accounts() override { return list; }
};

// Answers each sign-in with the next prepared account.
struct SignIn : AccountSignIn {
    // Taken from the front; when none is left the answer is a null account, which stands for a
    // cancelled sign-in.
    QList<MinecraftAccountPtr> next;
    // Counts every request, cancelled ones included.
    int calls = 0;
    // Answers before it returns, so no event loop is needed between the request and the account.
    void signInNewAccount(QWidget*, QObject*, std::function<void(MinecraftAccountPtr)> answer) override
    {
        ++calls;
        answer(next.isEmpty() ? nullptr : next.takeFirst());
    }
};

MinecraftAccountPtr microsoft(const QString& name)
{
    return fixtures::microsoftAccount(name);
}

}  // namespace accountlistpagetest

using namespace accountlistpagetest;

class AccountListPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AccountList> m_accounts;
    Services m_services;
    // Held by pointer so that init() and cleanup() decide when the fake is in force. A plain
    // member would last as long as the whole test class.
    std::unique_ptr<LaunchServices::Scoped> m_scoped;
    AuthTestEnvironment m_env;
    std::unique_ptr<AuthEnvironment::Scoped> m_envScoped;
    SignIn m_signIn;
    std::unique_ptr<AccountSignIn::Scoped> m_signInScoped;

    static QAction* action(AccountListPage& page, const char* name) { return page.findChild<QAction*>(name); }
    // Sets the view's current row. Row -1 gives an invalid index, which clears it.
    static void select(AccountListPage& page, int row)
    {
        auto* view = page.findChild<VersionListView*>("listView");
        view->setCurrentIndex(view->model()->index(row, 0));
    }

private slots:
    void init()
    {
        m_accounts = std::make_unique<AccountList>();
        // The list must exist by now, as the services only pass on this pointer.
        m_services.list = m_accounts.get();
        m_scoped = std::make_unique<LaunchServices::Scoped>(&m_services);
        // A client id has to be set for the page to offer the Microsoft sign-in. It is set anew
        // each time because some tests change it.
        m_env.clientId = "client";
        m_envScoped = std::make_unique<AuthEnvironment::Scoped>(&m_env);
        // The fake is a member shared by all tests, so accounts and counts left by the previous
        // one are dropped.
        m_signIn.next.clear();
        m_signIn.calls = 0;
        m_signInScoped = std::make_unique<AccountSignIn::Scoped>(&m_signIn);
    }
    // Undoes init() in reverse. The list goes last because the services still point at it; the
    // pages are locals of the test functions and are gone by now.
    void cleanup()
    {
        m_signInScoped.reset();
        m_envScoped.reset();
        m_scoped.reset();
        m_accounts.reset();
    }

    void emptyList()
    {
        AccountListPage page(installedShellContext());
        QCOMPARE(page.id(), QString("accounts"));
        QCOMPARE(page.displayName(), QString("Accounts"));
        QCOMPARE(page.helpPage(), QString("getting-started/adding-an-account"));
        // isHidden() tells whether the widget itself was hidden, so it has a meaning although the
        // page is never shown. isVisible() would be false here in any case.
        QVERIFY(page.findChild<QWidget*>("toolBar")->isHidden());
        QVERIFY(!action(page, "actionNoDefault")->isEnabled());
        // Checked and disabled together: having no default is the current state, so there is
        // nothing to switch off.
        QVERIFY(action(page, "actionNoDefault")->isChecked());
        for (const char* name : { "actionRemove", "actionSetDefault", "actionManageSkins", "actionRefresh", "actionMoveUp", "actionMoveDown" })
            QVERIFY2(!action(page, name)->isEnabled(), name);
        QVERIFY(action(page, "actionAddMicrosoft")->isVisible());
        QCOMPARE(page.findChild<QLabel*>("quorvaleSummaryTitle")->text(), QString("Your identities"));
    }

    // Every action of the panel keeps its icon beside its text, enabled or
    // not, after its action changed.
    void panelButtonsKeepTheirIcons()
    {
        m_accounts->addAccount(MinecraftAccount::createOffline("Alex"));
        AccountListPage page(installedShellContext());
        // Selecting a row and clearing it again makes the actions change in both directions, which
        // is when a button could lose its icon.
        select(page, 0);
        select(page, -1);
        QStringList seen;
        for (QToolButton* button : page.findChildren<QToolButton*>()) {
            QAction* shown = button->defaultAction();
            // Only buttons that show an action and carry the icon property are of interest; the
            // rest are passed over.
            if (!shown || !button->property("quorvaleNavIcon").isValid())
                continue;
            seen << shown->objectName();
            QVERIFY2(!button->icon().isNull(), qPrintable(shown->objectName()));
        }
        // Without this check the loop above would also pass if it had found no button at all.
        for (const char* name : { "actionSetDefault", "actionManageSkins", "actionRefresh", "actionRemove" })
            QVERIFY2(seen.contains(QLatin1String(name)), name);
    }

    void noClientId()
    {
        // Cleared before the page is built, as init() has already set one.
        m_env.clientId.clear();
        AccountListPage page(installedShellContext());
        QVERIFY(!action(page, "actionAddMicrosoft")->isVisible());
        QCOMPARE(action(page, "actionAddMicrosoft")->toolTip(), QString("No Microsoft Authentication client ID was set."));
    }

    void microsoftDefaultOnlyWhenFirst()
    {
        AccountListPage page(installedShellContext());
        // Two accounts for three triggers: the third finds the queue empty and gets the null
        // answer.
        m_signIn.next = { microsoft("One"), microsoft("Two") };
        // The sign-in opens without waiting; the account comes once it is done.
        action(page, "actionAddMicrosoft")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_accounts->count(), 1, 60000);
        QCOMPARE(m_accounts->defaultAccount(), m_accounts->at(0));
        // With the default cleared, the second account shows the rule: a Microsoft account becomes
        // the default only when the list was empty, not whenever no default is set.
        m_accounts->setDefaultAccount(nullptr);
        action(page, "actionAddMicrosoft")->trigger();
        // Compared without waiting, since the fake sign-in answers inside trigger().
        QCOMPARE(m_accounts->count(), 2);
        QVERIFY(!m_accounts->defaultAccount());
        // A cancelled sign-in adds nothing.
        action(page, "actionAddMicrosoft")->trigger();
        QCOMPARE(m_accounts->count(), 2);
    }

    void localProfileWhenNoDefault_data()
    {
        QTest::addColumn<bool>("hadDefault");
        QTest::newRow("no default: becomes it") << false;
        QTest::newRow("a default: stays") << true;
    }
    // Unlike a Microsoft account, a local profile becomes the default whenever none is set, even
    // as the second in the list. An existing default is left alone.
    void localProfileWhenNoDefault()
    {
        QFETCH(bool, hadDefault);
        m_accounts->addAccount(microsoft("One"));
        if (hadDefault)
            m_accounts->setDefaultAccount(m_accounts->at(0));
        AccountListPage page(installedShellContext());
        DialogAnswers answers;
        QString label;
        // Queued before the action is triggered, so that an answer is ready when the box opens.
        // The label is copied out, as the dialog may be gone when it is compared.
        answers.next<ChooseOfflineNameDialog>([&label](ChooseOfflineNameDialog* dialog) {
            label = dialog->findChild<QLabel*>("label")->text();
            dialog->setUsername("Steve");
            dialog->accept();
        });
        // The name box opens without holding up the page.
        QVERIFY(!spinsEventLoop([&page] { action(page, "actionAddOffline")->trigger(); }));
        // Still one account: the trigger has returned before the box was answered.
        QCOMPARE(m_accounts->count(), 1);
        QTRY_COMPARE(m_accounts->count(), 2);
        QCOMPARE(label, QString("Choose a local profile name. Offline profiles cannot join servers that require Microsoft authentication."));
        QCOMPARE(m_accounts->at(1)->profileName(), QString("Steve"));
        QCOMPARE(m_accounts->defaultAccount(), hadDefault ? m_accounts->at(0) : m_accounts->at(1));
    }

    // By keys alone: Tab from the list reaches Add Local Profile, Space
    // opens the name box, typing and Return add the profile; Tab goes on to
    // MORE ACTIONS, whose menu opens on Space and runs an item on Return.
    void keyboardOnly()
    {
        AccountListPage page(installedShellContext());
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* list = page.findChild<VersionListView*>("listView");
        list->setFocus(Qt::TabFocusReason);
        // Keys go where the page keeps its focus, also while its window waits
        // to be active again after a box.
        const auto tabTo = [&page](const std::function<bool(QWidget*)>& wanted) {
            for (int press = 0; press < 15; ++press) {
                QTest::keyClick(page.focusWidget(), Qt::Key_Tab);
                if (wanted(page.focusWidget()))
                    return true;
            }
            return false;
        };
        QVERIFY(tabTo([&](QWidget* focus) {
            auto* tool = qobject_cast<QToolButton*>(focus);
            return tool && tool->defaultAction() == action(page, "actionAddOffline");
        }));
        DialogAnswers answers;
        // Only stored in the callback and checked later: a failing QVERIFY there would leave just
        // the lambda, and the test would run on.
        bool focused = false;
        answers.next<ChooseOfflineNameDialog>([&focused](ChooseOfflineNameDialog* dialog) {
            // The name field has the focus once the box is up.
            focused = QTest::qWaitFor([dialog] { return QApplication::focusWidget() == dialog->findChild<QLineEdit*>("usernameTextBox"); });
            QTest::keyClicks(dialog->focusWidget(), "Steve");
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(page.focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(m_accounts->count(), 1);
        QVERIFY(focused);
        QCOMPARE(m_accounts->at(0)->profileName(), QString("Steve"));
        // The first local profile became the default, and the No Default item further down needs
        // one to be enabled.
        QCOMPARE(m_accounts->defaultAccount(), m_accounts->at(0));

        QVERIFY(tabTo([](QWidget* focus) {
            auto* tool = qobject_cast<QToolButton*>(focus);
            return tool && tool->text() == "MORE ACTIONS";
        }));
        QStringList items;
        // Owns the timer, so that polling ends with the test even if no menu ever opens.
        QObject context;
        auto* poll = new QTimer(&context);
        poll->setInterval(5);
        // An open menu runs its own event loop, which holds up the key press that opened it. The
        // timer still fires inside that loop, so the menu is read and worked from here.
        connect(poll, &QTimer::timeout, poll, [poll, &items] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before any key is sent, so that no later tick types into the menu again.
            poll->stop();
            for (QAction* item : menu->actions())
                items << item->text();
            // The first item is No Default, on while a default is set.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        poll->start();
        QTest::keyClick(page.focusWidget(), Qt::Key_Space);
        // Read without waiting, as the key press returns once the menu has closed. The texts keep
        // their "&" mnemonic marks.
        QCOMPARE(items, (QStringList{ "&No Default", "Move &Up", "Move &Down" }));
        QTRY_VERIFY(!m_accounts->defaultAccount());
    }

    void busyAndOfflineAccounts()
    {
        m_accounts->addAccount(microsoft("One"));
        m_accounts->addAccount(MinecraftAccount::createOffline("Local"));
        m_accounts->addAccount(microsoft("Three"));
        auto busy = m_accounts->at(0)->login(true);  // recorded as running, never started
        AccountListPage page(installedShellContext());
        select(page, 0);
        // A running sign-in blocks what would work on the account itself, but not its place in the
        // list: Move Down stays on. Move Up is off only because this is the first row.
        for (const char* name : { "actionRemove", "actionSetDefault", "actionManageSkins", "actionRefresh" })
            QVERIFY2(!action(page, name)->isEnabled(), name);
        QVERIFY(!action(page, "actionMoveUp")->isEnabled());
        QVERIFY(action(page, "actionMoveDown")->isEnabled());
        select(page, 1);
        // An offline account can be removed and moved, but has no online skin to manage and no
        // sign-in to refresh.
        QVERIFY(action(page, "actionRemove")->isEnabled());
        QVERIFY(!action(page, "actionManageSkins")->isEnabled());
        QVERIFY(!action(page, "actionRefresh")->isEnabled());
        QVERIFY(action(page, "actionMoveUp")->isEnabled());
        select(page, 2);
        QVERIFY(action(page, "actionManageSkins")->isEnabled());
        QVERIFY(!action(page, "actionMoveDown")->isEnabled());
        // Moves the account from row 2 to row 1, so One, Local, Three becomes One, Three, Local.
        action(page, "actionMoveUp")->trigger();
        QCOMPARE(m_accounts->at(1)->profileName(), QString("Three"));
    }

    void removeAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void removeAsksFirst()
    {
        QFETCH(bool, yes);
        m_accounts->addAccount(microsoft("One"));
        AccountListPage page(installedShellContext());
        select(page, 0);
        DialogAnswers answers;
        bool answered = false;
        answers.next<QMessageBox>([&](QMessageBox* box) {
            answered = true;
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // The trigger must return without running a nested event loop, so the account is still
        // there right after it.
        QVERIFY(!spinsEventLoop([&page] { action(page, "actionRemove")->trigger(); }));
        QCOMPARE(m_accounts->count(), 1);
        // Waits for the callback to run; until then an unchanged count would prove nothing for the
        // "No" row.
        QTRY_VERIFY(answered);
        QCOMPARE(answers.seen.size(), 1);
        // Title and text are joined so that one comparison covers both.
        QCOMPARE(answers.seen[0].title + "|" + answers.seen[0].text, QString("Remove account?|Do you really want to delete this account?"));
        QCOMPARE(m_accounts->count(), yes ? 0 : 1);
    }

    void localSkinPreviewTarget_data()
    {
        QTest::addColumn<int>("selected");    // -1: none
        QTest::addColumn<bool>("hasDefault");
        QTest::addColumn<QString>("shown");   // empty: no dialog
        QTest::newRow("selected offline") << 1 << true << "Local";
        QTest::newRow("no selection: the default") << -1 << true << "One";
        QTest::newRow("no selection, no default") << -1 << false << "";
    }
    // The selected account goes before the default: with One as default and Local selected, the
    // preview is for Local. With neither, no dialog opens.
    void localSkinPreviewTarget()
    {
        QFETCH(int, selected);
        QFETCH(bool, hasDefault);
        QFETCH(QString, shown);
        m_accounts->addAccount(microsoft("One"));
        m_accounts->addAccount(MinecraftAccount::createOffline("Local"));
        if (hasDefault)
            m_accounts->setDefaultAccount(m_accounts->at(0));
        AccountListPage page(installedShellContext());
        // For -1 the page is left as it was built, with no row chosen by the test.
        if (selected >= 0)
            select(page, selected);
        QPushButton* preview = nullptr;
        // Found by its text, so a change of wording on the button must be made here too.
        for (auto* button : page.findChildren<QPushButton*>())
            if (button->text() == "LOCAL SKIN PREVIEW")
                preview = button;
        QVERIFY(preview);
        preview->click();
        // The dialogs are children of the page and the click returns while one is open, so it can
        // be looked up here.
        const auto dialogs = page.findChildren<AccountSkinDialog*>();
        QCOMPARE(dialogs.size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty())
            QCOMPARE(dialogs[0]->windowTitle(), QString("Skin • %1").arg(shown));
        for (auto* dialog : dialogs)
            dialog->close();
    }

    void activationMakesDefault()
    {
        m_accounts->addAccount(microsoft("One"));
        m_accounts->addAccount(microsoft("Two"));
        AccountListPage page(installedShellContext());
        auto* view = page.findChild<VersionListView*>("listView");
        // The signal is sent directly, because whether one click or two activates a row depends on
        // the platform's style.
        emit view->activated(view->model()->index(1, 0));
        QCOMPARE(m_accounts->defaultAccount(), m_accounts->at(1));
        QVERIFY(action(page, "actionNoDefault")->isEnabled());
        action(page, "actionNoDefault")->trigger();
        QVERIFY(!m_accounts->defaultAccount());
    }

    void cardsPainted_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("detail");
        QTest::newRow("default Microsoft") << false << true << "MICROSOFT  ·  Ready  ·  ACTIVE";
        // Ends after the separator: the check uses startsWith(), so the state of an offline
        // account is left open.
        QTest::newRow("offline, not default") << true << false << "OFFLINE  ·  ";
    }
    void cardsPainted()
    {
        QFETCH(bool, offline);
        QFETCH(bool, isDefault);
        QFETCH(QString, detail);
        m_accounts->addAccount(offline ? MinecraftAccount::createOffline("Local") : microsoft("One"));
        if (isDefault)
            m_accounts->setDefaultAccount(m_accounts->at(0));
        // An icon theme of one picture: the face slot's stand-in.
        QTemporaryDir icons;
        QVERIFY(icons.isValid());
        QDir().mkpath(icons.filePath("cards/scalable"));
        QVERIFY(TestFiles::write(icons.filePath("cards/index.theme"),
                                 "[Icon Theme]\nName=Cards\nDirectories=scalable\n\n[scalable]\nSize=48\nType=Scalable\nMinSize=16\nMaxSize=256\n"));
        QVERIFY(TestFiles::write(icons.filePath("cards/scalable/noaccount.svg"),
                                 "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'><rect width='24' height='24' fill='#ff00ff'/></svg>"));
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        QIcon::setThemeSearchPaths({ icons.path() });
        QIcon::setThemeName("cards");
        // Also restores the theme when a failed check leaves the function early. It is declared
        // after the temporary directory and so runs before that is removed, and after the page
        // declared below is gone.
        const auto restoreTheme = qScopeGuard([&] {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setThemeName(theme);
        });
        AccountListPage page(installedShellContext());
        auto* view = page.findChild<VersionListView*>("listView");
        auto* delegate = view->itemDelegate();
        const QModelIndex index = view->model()->index(0, 0);
        // Filled by hand, since the delegate is called directly and no view prepares it. The
        // rectangle starts at 0,0 and has the size of the images, so card positions are also pixel
        // positions.
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 420, 94);
        option.font = view->font();
        QCOMPARE(delegate->sizeHint(option, index), QSize(420, 94));
        QImage plain(420, 94, QImage::Format_ARGB32);
        // A known colour under the card shows which pixels the delegate left alone.
        plain.fill(Qt::black);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&plain);
            delegate->paint(&painter, option, index);
        }
        // The only change between the two pictures, so a different pixel comes from the selection.
        option.state |= QStyle::State_Selected;
        QImage selected(420, 94, QImage::Format_ARGB32);
        selected.fill(Qt::black);
        {
            QPainter painter(&selected);
            delegate->paint(&painter, option, index);
        }
        // The card is drawn inside its 5-pixel margin and the selection changes its fill.
        QCOMPARE(plain.pixelColor(2, 2), QColor(Qt::black));
        // Inside the margin and away from the face slot, so the colour here comes from the card.
        QVERIFY(plain.pixelColor(60, 80) != QColor(Qt::black));
        QVERIFY(plain.pixelColor(300, 20) != selected.pixelColor(300, 20));
        // The face slot is never left empty: an account without a face yet
        // shows the no-account picture there, a face shows itself.
        QVERIFY2(plain.pixelColor(45, 46) != plain.pixelColor(405, 50), qPrintable(plain.pixelColor(45, 46).name()));
        QVERIFY2(AccountListPage::cardDetailLine(index).startsWith(detail), qPrintable(AccountListPage::cardDetailLine(index)));
        // The mark must be there for the default account and missing for the other.
        QCOMPARE(AccountListPage::cardDetailLine(index).endsWith("ACTIVE"), isDefault);
    }

    // Refresh on an account whose sign-in was refused signs in again, and
    // the new sign-in takes the old one's place, default and all.
    void refreshOnExpiredSignsInAgain()
    {
        auto expired = microsoft("Steve");
        // The same id as in the environment, so that the refused refresh is the reason for the new
        // sign-in and not a changed client id.
        expired->accountData()->msaClientID = "client";
        expired->accountData()->refreshRefused = true;
        expired->accountData()->accountState = AccountState::Expired;
        m_accounts->addAccount(expired);
        m_accounts->setDefaultAccount(expired);
        m_signIn.next = { microsoft("Steve") };
        AccountListPage page(installedShellContext());
        select(page, 0);
        QVERIFY(action(page, "actionRefresh")->isEnabled());
        action(page, "actionRefresh")->trigger();
        // Exactly one request went through the sign-in seam; the refused credentials were not
        // simply tried again.
        QCOMPARE(m_signIn.calls, 1);
        QCOMPARE(m_accounts->count(), 1);
        // Same count but another object: the account was replaced, not added or updated in place.
        // The local pointer keeps the old one alive, so its address cannot be reused and mislead
        // this comparison.
        QVERIFY(m_accounts->at(0) != expired);
        QCOMPARE(m_accounts->at(0)->accountState(), AccountState::Ready);
        QCOMPARE(m_accounts->defaultAccount(), m_accounts->at(0));
    }

    // A refresh that cannot work says so in the page, with what to do.
    void failedRefreshIsToldInThePage()
    {
        auto account = microsoft("Alex");
        // Signed in under another client id: the refresh ends at once.
        account->accountData()->msaClientID = "another client";
        m_accounts->addAccount(account);
        AccountListPage page(installedShellContext());
        // Needed for the notice checks, as a label in a page that is not shown is never visible.
        page.show();
        auto* notice = page.findChild<QLabel*>("quorvaleAccountNotice");
        QVERIFY(notice);
        QVERIFY(!notice->isVisible());
        select(page, 0);
        action(page, "actionRefresh")->trigger();
        // Both conditions matter: the refresh must have ended, and it must have left the account
        // disabled.
        QTRY_VERIFY(!account->isActive() && account->accountState() == AccountState::Disabled);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QString("Refreshing Alex did not work: The launcher's client identification has changed. "
                                         "Sign in again."));
    }

    // The real sign-in dialog and flow against the fake services.
    void addMicrosoftEndToEnd()
    {
        FakeAuthServices fake;
        QVERIFY(fake.listen());
        fake.pointBuildConfigHere();
        fake.deviceInterval = 1;
        // The page and the fake services have to use the same client id, so the one from init() is
        // replaced before the page is built.
        m_env.clientId = fake.clientId;
        // Takes the fake sign-in out of force, so the action runs the real one. The reset in
        // cleanup() then finds a null pointer and does nothing.
        m_signInScoped.reset();
        AccountListPage page(installedShellContext());
        // The sign-in opens without waiting; the account comes once it is done.
        action(page, "actionAddMicrosoft")->trigger();
        // Up to a minute instead of the usual five seconds, since a whole sign-in with its network
        // requests runs in between.
        QTRY_COMPARE_WITH_TIMEOUT(m_accounts->count(), 1, 60000);
        QCOMPARE(m_accounts->defaultAccount(), m_accounts->at(0));
        // The name comes from the fake services, so the profile was fetched and stored, not just
        // an empty account added.
        QCOMPARE(m_accounts->index(0, 0).data().toString(), QString("FakePlayer"));
        QCOMPARE(AccountListPage::cardDetailLine(m_accounts->index(0, 0)), QString("MICROSOFT  ·  Ready  ·  ACTIVE"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// moc output for a Q_OBJECT class defined in a source file.
QTEST_MAIN(AccountListPageTest)
#include "AccountListPageTest.moc"
