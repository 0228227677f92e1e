/*
 * Checks what an assistive tool reads from and does to Qt buttons through the interface that
 * accessibleButtonFactory serves. initTestCase installs the factory for the whole run, then the
 * slots build buttons, fetch the interface with accessibleOf and compare role, name, action names
 * and state. The slots that call doAction also fix its timing: the effect must be absent right
 * after the call and appear once the event loop runs.
 */
#include "ui/AccessibleButton.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Qt keeps the interface in its own cache and drops it with the widget, so callers don't delete it
// and must keep the widget alive while they use it.
QAccessibleInterface* accessibleOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// A kind other than check, radio or tool gives a push button, so a mistyped kind in a data row
// shows up as a wrong role.
std::unique_ptr<QAbstractButton> makeButton(const QString& kind, const QString& text)
{
    if (kind == "check")
        return std::make_unique<QCheckBox>(text);
    if (kind == "radio")
        return std::make_unique<QRadioButton>(text);
    if (kind == "tool") {
        auto button = std::make_unique<QToolButton>();
        button->setText(text);
        return button;
    }
    return std::make_unique<QPushButton>(text);
}

}  // namespace

class AccessibleButtonTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt asks the factory installed last first, so this one gets buttons before Qt's own
        // reading does.
        QAccessible::installFactory(accessibleButtonFactory);
        QAccessible::setActive(true);
    }

    void rolesNamesAndActions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        // The single ampersand marks the shortcut letter and is dropped: "&Open" is read as
        // "Open".
        QTest::newRow("push") << "push" << "&Open" << "" << int(QAccessible::PushButton) << "Open" << QAccessibleActionInterface::pressAction();
        // The doubled ampersand stands for one real one and the single one goes: "Save && &Quit"
        // is read as "Save & Quit".
        QTest::newRow("doubled ampersand") << "push" << "Save && &Quit" << "" << int(QAccessible::PushButton) << "Save & Quit"
                                           << QAccessibleActionInterface::pressAction();
        QTest::newRow("named icon") << "tool" << "" << "Settings" << int(QAccessible::PushButton) << "Settings"
                                    << QAccessibleActionInterface::pressAction();
        // An accessible name is plain text, not a label with shortcut marks, so its lone ampersand
        // has to survive.
        QTest::newRow("named with an ampersand") << "tool" << "WORLDS && MEDIA" << "WORLDS & MEDIA" << int(QAccessible::PushButton)
                                                 << "WORLDS & MEDIA" << QAccessibleActionInterface::pressAction();
        QTest::newRow("check box") << "check" << "Keep updating" << "" << int(QAccessible::CheckBox) << "Keep updating"
                                   << QAccessibleActionInterface::toggleAction();
        QTest::newRow("radio") << "radio" << "Offline" << "" << int(QAccessible::RadioButton) << "Offline"
                               << QAccessibleActionInterface::toggleAction();
    }

    void rolesNamesAndActions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, accessibleName);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, action);
        auto button = makeButton(kind, text);
        button->setAccessibleName(accessibleName);
        QAccessibleInterface* face = accessibleOf(button.get());
        // Qt has an interface of its own for buttons; the cast proves that the one under test
        // answered.
        QVERIFY(dynamic_cast<AccessibleButton*>(face));
        QCOMPARE(int(face->role()), role);
        QCOMPARE(face->text(QAccessible::Name), name);
        // value(0) gives an empty string for an empty list, so a button without actions fails the
        // comparison instead of reading out of range.
        QCOMPARE(face->actionInterface()->actionNames().value(0), action);
    }

    // The menu is often set after the button was first asked about.
    void menuButtonShowsItsMenuLater()
    {
        QWidget window;
        auto* button = new QPushButton("Launch", &window);
        window.show();
        // The interface is taken before the menu exists and used again after setMenu, so role and
        // actions can't be fixed when it is made.
        QAccessibleInterface* face = accessibleOf(button);
        QCOMPARE(face->role(), QAccessible::PushButton);
        auto* menu = new QMenu(button);
        menu->addAction("Launch &Offline");
        button->setMenu(menu);
        QCOMPARE(face->role(), QAccessible::ButtonMenu);
        QCOMPARE(face->actionInterface()->actionNames().value(0), QAccessibleActionInterface::showMenuAction());
        bool shown = false;
        connect(menu, &QMenu::aboutToShow, menu, [&shown, menu] {
            shown = true;
            // aboutToShow comes before the menu is on screen, so the close is queued to run once
            // it is up; an open menu would otherwise wait for a user.
            QTimer::singleShot(0, menu, &QMenu::close);
        });
        face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(!shown);
        QTRY_VERIFY(shown);
    }

    // The action returns before the click's modal box runs its own loop.
    void pressAnswersBeforeAModalBoxOpens()
    {
        QWidget window;
        auto* button = new QPushButton("Rename", &window);
        bool dialogRan = false;
        connect(button, &QPushButton::clicked, &window, [&] {
            QDialog box(&window);
            // Queued before exec, so it fires inside the box's own loop and ends it.
            QTimer::singleShot(0, &box, &QDialog::reject);
            dialogRan = true;
            box.exec();
        });
        window.show();
        accessibleOf(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // A click made directly inside doAction would have run the box by now and set the flag.
        QVERIFY(!dialogRan);
        QTRY_VERIFY(dialogRan);
    }

    // A page button of an exclusive group: the toggle does the click's work.
    void toggleClicks()
    {
        QWidget window;
        QButtonGroup group;
        QStringList shown;
        for (const char* page : { "Modrinth", "CurseForge" }) {
            auto* button = new QPushButton(page, &window);
            button->setCheckable(true);
            group.addButton(button);
            connect(button, &QPushButton::clicked, &window, [&shown, page] { shown << page; });
        }
        // setChecked emits no clicked signal, so the list stays empty and the later comparison
        // sees only what the toggle did.
        group.buttons().first()->setChecked(true);
        QAbstractButton* curseForge = group.buttons().last();
        accessibleOf(curseForge)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(shown, QStringList{ "CurseForge" });
        QVERIFY(curseForge->isChecked());
        QVERIFY(accessibleOf(curseForge)->state().checked);
    }

    void disabledButtonDoesNothing()
    {
        QPushButton button("Delete");
        int clicks = 0;
        connect(&button, &QPushButton::clicked, &button, [&clicks] { ++clicks; });
        button.setEnabled(false);
        QAccessibleInterface* face = accessibleOf(&button);
        QVERIFY(!face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Enabled again before events are processed: a request that was merely queued while the
        // button was disabled would now click it and raise the count.
        button.setEnabled(true);
        QCoreApplication::processEvents();
        QCOMPARE(clicks, 0);
    }
};

QTEST_MAIN(AccessibleButtonTest)
#include "AccessibleButtonTest.moc"
