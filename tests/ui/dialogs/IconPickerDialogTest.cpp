/*
 * Exercises the icon picker through its real widgets, against an icon list built from files in a
 * temporary folder. Each test starts from the same eight icons, four built-in and four user ones,
 * and the services that the dialog is given point at that list. The tests find child widgets by
 * object name or button text, identify rows by the key under Qt::UserRole, and judge the outcome
 * by the dialog's result and selectedIconKey, the files on disk or the recorded trash requests.
 * Where a dialog opens without blocking, its answer has to be registered before the opening call.
 */
#include "InstalledUiServices.h"
#include "support/FakeFileChooser.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "support/HeldTrashPortal.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"

#include "ui/dialogs/IconPickerDialog.h"

#include "instances/IconList.h"
#include "instances/InstanceServices.h"
#include "core/WorkerPool.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// Makes the parent folders first, since QImage::save() does not create them; a path such as
// "new/fresh.png" therefore works in an otherwise empty temporary folder. A failed save comes back
// as false, which callers turn into a test failure with QVERIFY.
bool writeImage(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(16, 16, QImage::Format_ARGB32);
    // A QImage constructed from a size has uninitialised pixels, so the fill gives the saved file
    // defined content.
    image.fill(Qt::red);
    return image.save(path, "PNG");
}

// Matches the whole label, case-sensitively, after dropping the mnemonic markers, so "&OK" is
// found as "OK". The first match wins, and null means that no button has this text.
QPushButton* buttonWithText(QDialog& dialog, const QString& text)
{
    const auto buttons = dialog.findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        // text() returns a copy, so remove() strips the copy and the button keeps its mnemonic.
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    }
    return nullptr;
}

} // namespace

class IconPickerDialogTest : public QObject {
    Q_OBJECT
private:
    // Declared first so that it is destroyed last: the icon list works on folders inside this
    // directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<IconList> m_list;
    // Holds a plain pointer to m_list, which stays the owner, so the list has to outlive this
    // object.
    std::unique_ptr<TestServices> m_services;

    // Takes a file name with its extension, unlike the key helpers below, which take the bare key:
    // "mine.png" here, "mine" there.
    QString iconPath(const QString& name) const { return m_dir->filePath(QStringLiteral("icons/") + name); }

    QListView* view(IconPickerDialog& dialog) { return dialog.findChild<QListView*>(QStringLiteral("iconView")); }

    // Reads the view's own model rather than m_list, so the result reflects the current filter and
    // comes in display order.
    QStringList shownKeys(IconPickerDialog& dialog)
    {
        QAbstractItemModel* model = view(dialog)->model();
        QStringList keys;
        for (int row = 0; row < model->rowCount(); ++row)
            keys.append(model->index(row, 0).data(Qt::UserRole).toString());
        return keys;
    }

    // The index belongs to the view's model and can go straight to its selection model; an index
    // of m_list could not. It is invalid when the key is unknown or filtered out, and should be
    // looked up again after the rows change.
    QModelIndex viewIndex(IconPickerDialog& dialog, const QString& key)
    {
        QAbstractItemModel* model = view(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::UserRole).toString() == key)
                return model->index(row, 0);
        }
        return {};
    }

    // Answers the next picker with button, noting the keys selected as it opened.
    void pressOnceOpen(DialogAnswers& answers, const QString& button, QStringList& selectedWhileOpen)
    {
        // The lambda runs later and writes through a reference, so the caller's list must live
        // until the answer has been given. The selection is read before the click because the
        // click ends the dialog.
        answers.next<IconPickerDialog>([this, button, &selectedWhileOpen](IconPickerDialog* dialog) {
            const QModelIndexList rows = view(*dialog)->selectionModel()->selectedIndexes();
            for (const QModelIndex& index : rows)
                selectedWhileOpen.append(index.data(Qt::UserRole).toString());
            buttonWithText(*dialog, button)->click();
        });
    }

    // Replaces the selection but leaves the current index where it was, as
    // QItemSelectionModel::select() does. Tests that care about the current icon call
    // setCurrentIndex() on the view instead.
    void select(IconPickerDialog& dialog, const QString& key)
    {
        view(dialog)->selectionModel()->select(viewIndex(dialog, key), QItemSelectionModel::ClearAndSelect);
    }

    // Calls the list's change handler directly, so a test need not wait for a file system
    // notification after adding a file.
    void rescan() { m_list->directoryChanged(m_dir->filePath(QStringLiteral("icons"))); }

private slots:
    void initTestCase()
    {
        // The theme settings are static and hold for the whole process, so setting them once
        // before the first test is enough.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
    }

    // Runs before every test function and again for every data row, so a removed or added icon
    // never carries over. The files must exist before the list is built over their folders, and
    // the list before the services take its address.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The content is just "x" because the tests rely on the file names and not on a picture.
        // The "_legacy" suffix is what separates the Legacy rows from the Modern ones in the
        // filter tests.
        for (const char* name : { "grass.svg", "stone.svg", "stone_legacy.svg", "grass_legacy.svg" })
            QVERIFY(TestFiles::write(m_dir->filePath(QStringLiteral("builtin/") + QLatin1String(name)), "x"));
        // The names cover both user categories: "CurseForge_1234" and "modrinth_abc" are expected
        // under Modpacks, "mine" and "Stonehenge" under Custom. "Stonehenge" also shares its first
        // letters with the built-in "stone", which lets a search cross categories.
        for (const char* name : { "CurseForge_1234.png", "modrinth_abc.png", "mine.png", "Stonehenge.png" })
            QVERIFY(writeImage(iconPath(QLatin1String(name))));
        m_list = std::make_unique<IconList>(QStringList{ m_dir->filePath(QStringLiteral("builtin")) },
                                            m_dir->filePath(QStringLiteral("icons")));
        m_services = std::make_unique<TestServices>();
        m_services->iconList = m_list.get();
        InstanceServices::install(m_services.get());
    }

    void cleanup()
    {
        // Uninstalled before anything is destroyed, so the global access point never refers to a
        // dead object. The services then go before the list they point to, and the folder goes
        // last.
        InstanceServices::install(nullptr);
        m_services.reset();
        m_list.reset();
        m_dir.reset();
    }

    void showsItsTextsAndButtons()
    {
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        QCOMPARE(dialog.objectName(), QStringLiteral("IconPickerDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pick icon"));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);

        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("contextCombo"));
        QVERIFY(combo);
        QCOMPARE(combo->accessibleName(), QStringLiteral("Icon category"));
        QStringList items;
        QList<int> categories;
        for (int i = 0; i < combo->count(); ++i) {
            items.append(combo->itemText(i));
            // An entry without user data is noted as -1, because toInt() on an invalid value gives
            // 0 and would look like "All". The entry with the empty text at index 1 is such a
            // case, hence 0, -1, 1, 2, 3, 4.
            categories.append(combo->itemData(i, Qt::UserRole).isValid() ? combo->itemData(i, Qt::UserRole).toInt() : -1);
        }
        QCOMPARE(items, (QStringList{ "All", "", "Modern", "Legacy", "Modpacks", "Custom" }));
        QCOMPARE(categories, (QList<int>{ 0, -1, 1, 2, 3, 4 }));

        auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("searchLine"));
        QVERIFY(search);
        QCOMPARE(search->placeholderText(), QStringLiteral("Search Icons..."));
        QVERIFY(search->isClearButtonEnabled());

        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(box);
        QStringList texts;
        for (QAbstractButton* button : box->buttons())
            texts.append(button->text().remove(QLatin1Char('&')));
        // Sorted because QDialogButtonBox orders its buttons by platform convention.
        texts.sort();
        QCOMPARE(texts, (QStringList{ "Add Icon", "Cancel", "OK", "Open Folder", "Remove Icon" }));
        // A button in the reset role triggers neither accepted() nor rejected() of the box, so
        // these three actions do not end the dialog through it.
        for (const char* reset : { "Add Icon", "Remove Icon", "Open Folder" })
            QCOMPARE(box->buttonRole(buttonWithText(dialog, QLatin1String(reset))), QDialogButtonBox::ResetRole);
        QVERIFY(buttonWithText(dialog, QStringLiteral("Remove Icon"))->isEnabled());

        QListView* icons = view(dialog);
        QVERIFY(icons);
        QCOMPARE(icons->viewMode(), QListView::IconMode);
        QCOMPARE(icons->dragDropMode(), QAbstractItemView::DragDrop);
        QVERIFY(icons->viewport()->acceptDrops());
    }

    void sortsByKeyAndAnswersTooltips()
    {
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        // Stays attached for the whole test and reports model contract violations as test
        // failures, so the row insertion caused by the rescan below is checked as well.
        QAbstractItemModelTester tester(view(dialog)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList expected = shownKeys(dialog);
        QStringList sorted = expected;
        // The expected order is computed with the locale of the run instead of being written down,
        // since collation differs between systems.
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
        QCOMPARE(expected, sorted);
        QCOMPARE(expected.size(), m_list->rowCount());

        const QModelIndex mine = viewIndex(dialog, QStringLiteral("mine"));
        QCOMPARE(mine.data(Qt::ToolTipRole).toString(), QStringLiteral("mine"));
        QCOMPARE(mine.data(Qt::SizeHintRole).toSize(), QSize(100, 78));

        // New icons join the grid in their sorted place.
        QVERIFY(writeImage(iconPath(QStringLiteral("0first.png"))));
        rescan();
        QCOMPARE(shownKeys(dialog).first(), QStringLiteral("0first"));
    }

    // Qt Test pairs this with the function of the same name without "_data". The expected lists
    // are in case-insensitive order because the test sorts that way; "stone_legacy" precedes
    // "Stonehenge" since '_' sorts before a lower-case 'h'.
    void filtersByCategoryAndSearch_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << QStringLiteral("All") << QString()
                             << QStringList{ "CurseForge_1234", "grass", "grass_legacy", "mine", "modrinth_abc",
                                             "stone", "stone_legacy", "Stonehenge" };
        QTest::newRow("modern") << QStringLiteral("Modern") << QString() << QStringList{ "grass", "stone" };
        QTest::newRow("legacy") << QStringLiteral("Legacy") << QString() << QStringList{ "grass_legacy", "stone_legacy" };
        QTest::newRow("modpacks") << QStringLiteral("Modpacks") << QString()
                                  << QStringList{ "CurseForge_1234", "modrinth_abc" };
        QTest::newRow("custom") << QStringLiteral("Custom") << QString() << QStringList{ "mine", "Stonehenge" };
        // Upper-case input has to find lower-case keys: "STONE" matches three of the eight icons,
        // built-in and user ones alike.
        QTest::newRow("search all") << QStringLiteral("All") << QStringLiteral("STONE")
                                    << QStringList{ "stone", "stone_legacy", "Stonehenge" };
        QTest::newRow("search legacy") << QStringLiteral("Legacy") << QStringLiteral("stone")
                                       << QStringList{ "stone_legacy" };
        QTest::newRow("search custom") << QStringLiteral("Custom") << QStringLiteral("stone")
                                       << QStringList{ "Stonehenge" };
        // Read as a pattern, "st*e" would match "stone"; the empty result shows that the text is
        // taken literally.
        QTest::newRow("no wildcards") << QStringLiteral("All") << QStringLiteral("st*e") << QStringList{};
    }
    void filtersByCategoryAndSearch()
    {
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        QAbstractItemModelTester tester(view(dialog)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("contextCombo"));
        // Category and search are set through the widgets, as a user would, and both apply
        // together: "stone" alone finds three icons, but with Legacy chosen only "stone_legacy" is
        // left.
        combo->setCurrentIndex(combo->findText(category));
        dialog.findChild<QLineEdit*>(QStringLiteral("searchLine"))->setText(search);
        QStringList shown = shownKeys(dialog);
        // Removes the locale's influence on the order, which sortsByKeyAndAnswersTooltips() covers
        // separately.
        shown.sort(Qt::CaseInsensitive);
        QCOMPARE(shown, expected);
    }

    // Calls the slot directly, without the combo box. Going from Legacy to Any must bring back all
    // eight icons, so a filter hides rows without dropping them.
    void filterByCategorySlot()
    {
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        dialog.filterIconsByCategory(IconPickerDialog::Legacy);
        QStringList shown = shownKeys(dialog);
        shown.sort(Qt::CaseInsensitive);
        QCOMPARE(shown, (QStringList{ "grass_legacy", "stone_legacy" }));
        dialog.filterIconsByCategory(IconPickerDialog::Any);
        QCOMPARE(shownKeys(dialog).size(), 8);
    }

    // A built-in icon such as "grass" disables Remove, a user icon such as "mine" enables it
    // again. The key and the button state must change together on each selection.
    void selectionDecidesTheRemoveButton()
    {
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        QPushButton* remove = buttonWithText(dialog, QStringLiteral("Remove Icon"));
        select(dialog, QStringLiteral("grass"));
        QCOMPARE(dialog.selectedIconKey, QStringLiteral("grass"));
        QVERIFY(!remove->isEnabled());
        select(dialog, QStringLiteral("mine"));
        QCOMPARE(dialog.selectedIconKey, QStringLiteral("mine"));
        QVERIFY(remove->isEnabled());
        // Clearing the selection keeps the last choice.
        view(dialog)->selectionModel()->clearSelection();
        QCOMPARE(dialog.selectedIconKey, QStringLiteral("mine"));
        QVERIFY(remove->isEnabled());
    }

    void removeButton_data()
    {
        QTest::addColumn<bool>("trashWorks");
        QTest::newRow("to the trash") << true;
        QTest::newRow("deleted when the trash fails") << false;
    }
    void removeButton()
    {
        QFETCH(bool, trashWorks);
        // Set before the click, because the removal reads it while handling the request.
        m_services->refuseTrash = !trashWorks;
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        select(dialog, QStringLiteral("mine"));
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Remove Icon")), Qt::LeftButton);
        // The trash runs on a worker; a failed one falls back once it has ended.
        QTRY_VERIFY(!QFile::exists(iconPath(QStringLiteral("mine.png"))));
        // Waits for the workers to finish, so none is still running when cleanup() destroys the
        // services and the list. A timeout of 20 seconds makes it return false and fails the test.
        QVERIFY(workerPool()->waitForDone(20000));
        // Exactly one request with the absolute path is expected in both rows: the fallback
        // deletes the file without asking for the trash a second time.
        QCOMPARE(m_services->trashed, QStringList{ QFileInfo(iconPath(QStringLiteral("mine.png"))).absoluteFilePath() });
    }

    // A trash portal that does not answer holds neither the dialog nor its
    // closing; an icon the trash then refuses is deleted all the same.
    void removeEndsAfterTheDialogCloses_data()
    {
        QTest::addColumn<bool>("trashWorks");
        QTest::newRow("to the trash") << true;
        QTest::newRow("deleted when the trash fails") << false;
    }
    void removeEndsAfterTheDialogCloses()
    {
        QFETCH(bool, trashWorks);
        m_services->desktopTrash = true;
        HeldTrashPortal portal;
        portal.setRefusing(!trashWorks);
        {
            // The inner block destroys the dialog while the portal still holds its answer, so the
            // rest of the removal must not depend on the dialog.
            IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
            select(dialog, QStringLiteral("mine"));
            QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Remove Icon")), Qt::LeftButton);
            // Waiting for the call ensures that the removal is really under way before the dialog
            // goes. The file must still exist then, as nothing has been answered yet.
            QTRY_COMPARE(portal.calls(), 1);
            QVERIFY(QFile::exists(iconPath(QStringLiteral("mine.png"))));
        }
        // Only now can the request be answered. Accepted or refused, the file has to disappear, in
        // the second row through the deletion that follows the refusal.
        portal.release();
        QTRY_VERIFY(!QFile::exists(iconPath(QStringLiteral("mine.png"))));
        QVERIFY(workerPool()->waitForDone(20000));
        QVERIFY(!portal.heldTooLong());
    }

    void deleteKeyRemovesOnlyUserIcons()
    {
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        dialog.show();
        QListView* icons = view(dialog);
        // The built-in icon comes first: the key must leave the trash record empty and the list
        // entry still built-in. The user icon then goes by the same key, with a wait because the
        // removal finishes later.
        select(dialog, QStringLiteral("grass"));
        QTest::keyClick(icons, Qt::Key_Delete);
        QVERIFY(m_services->trashed.isEmpty());
        QVERIFY(m_list->icon(QStringLiteral("grass"))->isBuiltIn());

        select(dialog, QStringLiteral("modrinth_abc"));
        QTest::keyClick(icons, Qt::Key_Delete);
        QTRY_VERIFY(!QFile::exists(iconPath(QStringLiteral("modrinth_abc.png"))));
        QVERIFY(dialog.isVisible());
    }

    void doubleClickAcceptsWithThatIcon()
    {
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        dialog.show();
        // The grid needs its final layout before visualRect() gives a usable position.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListView* icons = view(dialog);
        const QModelIndex stone = viewIndex(dialog, QStringLiteral("stone"));
        // Brings the icon into the visible area, so that its centre is a point that can be
        // clicked. visualRect() uses viewport coordinates, which is why the clicks go to
        // viewport() and not to the view.
        icons->scrollTo(stone);
        const QPoint centre = icons->visualRect(stone).center();
        // A double click is a press, release and a second press.
        QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(icons->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedIconKey, QStringLiteral("stone"));
    }

    // "selected" is the key the dialog ends up with, "current" the one highlighted as it opens.
    // They differ for "vanished": no row matches, so nothing is highlighted, yet OK still hands
    // the key back.
    void openWithSelection_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("current");
        QTest::newRow("known key, OK") << QStringLiteral("stone") << QStringLiteral("OK") << int(QDialog::Accepted)
                                       << QStringLiteral("stone") << QStringLiteral("stone");
        QTest::newRow("unknown key, OK") << QStringLiteral("vanished") << QStringLiteral("OK")
                                         << int(QDialog::Accepted) << QStringLiteral("vanished") << QString();
        QTest::newRow("known key, Cancel") << QStringLiteral("mine") << QStringLiteral("Cancel")
                                           << int(QDialog::Rejected) << QStringLiteral("mine") << QStringLiteral("mine");
    }
    void openWithSelection()
    {
        QFETCH(QString, key);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(QString, selected);
        QFETCH(QString, current);
        QWidget parent;
        QStringList selectedWhileOpen;
        DialogAnswers answers;
        // Must come before the dialog opens, since the call below returns at once and the answer
        // is given from the event loop.
        pressOnceOpen(answers, button, selectedWhileOpen);
        QStringList chosen;
        // The call may not run a nested event loop. The choice therefore arrives through the
        // callback during the wait below, and the captured "chosen" has to stay alive until then.
        QVERIFY(!spinsEventLoop([&] {
            IconPickerDialog::openWithSelection({ m_services.get(), installedUiServices().files }, &parent, key,
                                                [&chosen](const QString& chosenKey) { chosen << chosenKey; });
        }));
        QTRY_VERIFY(answers.allClosed());
        // Cancel must not call back at all, so the list stays empty; OK must call back exactly
        // once.
        QCOMPARE(chosen, result == int(QDialog::Accepted) ? QStringList{ selected } : QStringList());
        QCOMPARE(selectedWhileOpen, current.isEmpty() ? QStringList() : QStringList{ current });
    }

    void execWithSelection_data() { openWithSelection_data(); }
    // Despite its name, execWithSelection() must return at once with the dialog still visible; the
    // result comes later through finished(). On Cancel selectedIconKey still holds the key passed
    // in, so callers have to look at the result and not at the key.
    void execWithSelection()
    {
        QFETCH(QString, key);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(QString, selected);
        QFETCH(QString, current);
        IconPickerDialog dialog({ m_services.get(), installedUiServices().files });
        QStringList selectedWhileOpen;
        DialogAnswers answers;
        pressOnceOpen(answers, button, selectedWhileOpen);
        // Connected before the call so that the one expected finished() cannot be missed.
        QSignalSpy finished(&dialog, &QDialog::finished);
        QVERIFY(!spinsEventLoop([&] { dialog.execWithSelection(key); }));
        QVERIFY(dialog.isVisible());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
        QCOMPARE(dialog.selectedIconKey, selected);
        QCOMPARE(selectedWhileOpen, current.isEmpty() ? QStringList() : QStringList{ current });
    }

    void addingAnIconSelectsItOnce()
    {
        QVERIFY(writeImage(m_dir->filePath(QStringLiteral("new/fresh.png"))));
        QVERIFY(writeImage(m_dir->filePath(QStringLiteral("new/later.png"))));
        // Starts without any files, which the dialog sees as a cancelled choice. The first Plus
        // key therefore only records the title and filter it was asked with.
        FakeFileChooser chooser;
        IconPickerDialog dialog({ m_services.get(), &chooser });
        dialog.show();

        // Cancelled: nothing is installed.
        QTest::keyClick(view(dialog), Qt::Key_Plus);
        QCOMPARE(chooser.titles, QStringList{ QStringLiteral("Select Icons") });
        QCOMPARE(chooser.filters, QStringList{ "Icons (*.svg *.png *.ico *.gif *.jpg *.jpeg *.webp)" });

        chooser.files = QStringList{ m_dir->filePath(QStringLiteral("new/fresh.png")) };
        QTest::keyClick(view(dialog), Qt::Key_Plus);
        QTRY_VERIFY(QFile::exists(iconPath(QStringLiteral("fresh.png"))));
        QVERIFY(!QFile::exists(iconPath(QStringLiteral("later.png"))));

        // The list reports the new file (the watcher may have been first).
        rescan();
        QTRY_COMPARE(view(dialog)->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("fresh"));

        // A later update leaves the current icon alone.
        view(dialog)->setCurrentIndex(viewIndex(dialog, QStringLiteral("stone")));
        // Copied straight into the icon folder, past the dialog, so this icon arrives without
        // having been added by the user.
        QVERIFY(QFile::copy(m_dir->filePath(QStringLiteral("new/later.png")), iconPath(QStringLiteral("later.png"))));
        rescan();
        // Lets queued reactions run first; otherwise a late jump to the new icon could go
        // unnoticed.
        QCoreApplication::processEvents();
        // Proves that the list did pick up the new file, without which an unchanged current icon
        // would mean nothing.
        QVERIFY(m_list->icon(QStringLiteral("later")));
        QCOMPARE(view(dialog)->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("stone"));
    }
};

// Provides main() with an application object; the .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(IconPickerDialogTest)
#include "IconPickerDialogTest.moc"
