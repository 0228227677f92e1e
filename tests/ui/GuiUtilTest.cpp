/*
 * Tests the helpers behind the program's windows: row heights, first size and placement on screen,
 * the key sequence, Markdown, the tool-tip filter and the file choosers. The choosers answer
 * through a callback, so DialogAnswers plays the user and chooseFiles turns the callback into a
 * return value. They also remember a folder per key from one call to the next, so each chooser
 * slot uses keys that the other slots don't. Slots that touch application-wide state, such as the
 * style sheet or the visible tool tip, put it back before they end.
 */
#include "DialogAnswers.h"
#include "NestedLoop.h"

#include "ui/GuiUtil.h"
#include "ui/KonamiCode.h"
#include "ui/Markdown.h"
#include "ui/ToolTipFilter.h"

#include <QDir>
#include <QScreen>
#include <QWidget>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QApplication>
#include <QListWidget>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QTest>
#include <QWindow>
#include <QToolTip>

#include <memory>
#include <optional>

namespace {
// A key press (code), its release (negative code) or a mouse click (0).
void feed(KonamiCode& code, int step, Qt::KeyboardModifiers modifiers)
{
    // The events go straight to input(), so neither a focused widget nor the event loop takes
    // part.
    if (step > 0) {
        QKeyEvent press(QEvent::KeyPress, step, modifiers);
        code.input(&press);
    } else if (step < 0) {
        // The sign only marks a release; the event itself carries the positive key code, so
        // -Qt::Key_B becomes a release of Qt::Key_B.
        QKeyEvent release(QEvent::KeyRelease, -step, modifiers);
        code.input(&release);
    } else {
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        code.input(&click);
    }
}

// Ten keys. The data rows use them whole, doubled, or cut to the first nine.
const QList<int> kSequence = { Qt::Key_Up,   Qt::Key_Up,    Qt::Key_Down, Qt::Key_Down, Qt::Key_Left,
                               Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_B,    Qt::Key_A };

// True only if the byte was accepted; the folder must exist already, as opening a file doesn't
// create it. The file is closed when it goes out of scope, before a dialog looks for it.
bool makeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}
}  // namespace

// The small helpers of the windows: the key sequence, Markdown, the tool-tip
// filter and the open-file dialogs that remember their folder.
// Opens the chooser, which returns at once, and waits for its answer.
QStringList chooseFiles(bool single, const QString& key, const QString& filter, const QString& folder)
{
    // The callback shares ownership of the holder, so an answer that comes after the wait below
    // has given up still writes to live memory.
    auto answer = std::make_shared<std::optional<QStringList>>();
    GuiUtil::runOpenFileDialog(key, "Pick", filter, folder, nullptr, single,
                               [answer](const QStringList& files) { *answer = files; });
    // The optional tells "not answered yet" from a cancelled dialog, which answers with an empty
    // list. After 60 seconds the marker text is returned, which matches neither a cancel nor a
    // real path.
    if (!QTest::qWaitFor([answer] { return answer->has_value(); }, 60000))
        return { "<no answer>" };
    return **answer;
}

class GuiUtilTest : public QObject {
    Q_OBJECT

private slots:
    // A view is given its floor of rows while its window is built, before
    // either is styled, and measuring the rows lays them out: the places laid
    // out then, without the sheet's padding, are the places it keeps.
    void rowsMeasuredBeforeShowAreAsTallAsTheirItems_data()
    {
        QTest::addColumn<bool>("tree");
        QTest::newRow("list") << false;
        QTest::newRow("tree") << true;
    }
    void rowsMeasuredBeforeShowAreAsTallAsTheirItems()
    {
        QFETCH(bool, tree);
        const QString previous = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QListView::item, QTreeView::item { padding:6px; border:0; min-height:22px; }"));
        // A failed QVERIFY or QCOMPARE returns from the slot at once; the guard restores the sheet
        // on that way out too, so later slots aren't styled by it.
        const auto restore = qScopeGuard([&previous] { qApp->setStyleSheet(previous); });
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QAbstractItemView* view = nullptr;
        if (tree) {
            auto* widget = new QTreeWidget(&window);
            widget->setHeaderHidden(true);
            // The item adds itself to the tree given as its parent, which then owns it.
            for (int i = 0; i < 5; ++i)
                new QTreeWidgetItem(widget, { QString("Row %1").arg(i) });
            view = widget;
        } else {
            auto* widget = new QListWidget(&window);
            for (int i = 0; i < 5; ++i)
                widget->addItem(QString("Row %1").arg(i));
            view = widget;
        }
        layout->addWidget(view);
        // Called before show() on purpose: the view isn't styled yet, and this is the moment when
        // measuring could fix row places that leave out the padding.
        GuiUtil::keepRowsShown(view, 4);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect first = view->visualRect(view->model()->index(0, 0));
        // The distance from the top of one row to the top of the next. Tops at 0 and 18 with items
        // 30 tall would give 18, less than 30, which means the rows overlap.
        const int pitch = view->visualRect(view->model()->index(1, 0)).top() - first.top();
        // A height of zero would let the next check pass without proving anything.
        QVERIFY(first.height() > 0);
        QVERIFY2(pitch >= first.height(), qPrintable(QString("rows %1 apart, items %2 tall").arg(pitch).arg(first.height())));
    }

    // A first size shrinks until its frame fits the available area, never
    // below the minimum.
    void sizeOnScreen_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("frameExtra");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        // With its frame the window takes 1162 by 830, which fits in 1920 by 1040, so the wanted
        // size stays.
        QTest::newRow("fits") << QSize(1160, 800) << QSize(980, 650) << QSize(2, 30) << QSize(1920, 1040)
                              << QSize(1160, 800);
        // Only the height is too large: 800 + 30 exceeds 728, so it becomes 728 - 30 = 698, still
        // above the minimum of 650. The width needs 1162 of 1366 and is kept.
        QTest::newRow("1366x768 with a panel") << QSize(1160, 800) << QSize(980, 650) << QSize(2, 30)
                                               << QSize(1366, 728) << QSize(1160, 698);
        // With no frame to subtract, the height may use the full 728.
        QTest::newRow("no frame") << QSize(1160, 800) << QSize(980, 650) << QSize(0, 0) << QSize(1366, 728)
                                  << QSize(1160, 728);
        // Fitting would give 798 by 570, below the minimum in both directions, so the minimum is
        // returned although it is larger than the area.
        QTest::newRow("minimum wins") << QSize(1160, 800) << QSize(980, 650) << QSize(2, 30) << QSize(800, 600)
                                      << QSize(980, 650);
    }
    void sizeOnScreen()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QSize, frameExtra);
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QCOMPARE(GuiUtil::sizeOnScreen(wanted, minimum, frameExtra, available), size);
    }

    // A window larger than the screen or placed past its edge comes back
    // inside the available area, never below its minimum size.
    void keepOnScreen_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("minimum");
        // The rectangles are built from the real screen, so the rows hold whatever its size is.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Starts 50 pixels before the last column, so a width of 300 runs 249 pixels past the
        // right edge. The invalid QSize() means that no minimum is set.
        QTest::newRow("past the bottom right") << QRect(area.right() - 50, area.bottom() - 50, 300, 200) << QSize();
        QTest::newRow("taller than the screen") << QRect(area.left(), area.top(), 300, area.height() + 400) << QSize();
        QTest::newRow("above the top left") << QRect(area.left() - 500, area.top() - 500, 300, 200) << QSize();
        QTest::newRow("inside") << QRect(area.left() + 10, area.top() + 10, 300, 200) << QSize();
        // The minimum is 100 pixels taller than the area, so the window can shrink from 400 pixels
        // too tall to 100 too tall and no further.
        QTest::newRow("minimum wins") << QRect(area.left(), area.top(), 300, area.height() + 400)
                                      << QSize(100, area.height() + 100);
    }
    void keepOnScreen()
    {
        QFETCH(QRect, geometry);
        QFETCH(QSize, minimum);
        QWidget window;
        if (minimum.isValid())
            window.setMinimumSize(minimum);
        window.setGeometry(geometry);
        window.show();
        // The frame's size is known only once the window is on screen, and the checks below use
        // the frame.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        GuiUtil::keepOnScreen(&window);
        if (minimum.isValid()) {
            QCOMPARE(window.height(), minimum.height());
            // A window that can't fit is lined up with the top of the area, so that its title bar
            // stays in reach and the overhang is at the bottom.
            QCOMPARE(window.frameGeometry().top(), area.top());
        } else {
            QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(window.x()).arg(window.y())
                                                                    .arg(window.width()).arg(window.height())));
        }
        // Matches only the row that starts inside the area: a window that fits must be neither
        // moved nor resized.
        if (geometry == QRect(area.left() + 10, area.top() + 10, 300, 200))
            QCOMPARE(window.geometry(), geometry);
    }

    // A window placed by the window manager keeps that place when Qt makes
    // its native window anew; a hidden one is left to be placed.
    void pinToCurrentPlace()
    {
        QWidget shown;
        shown.resize(300, 200);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        // A precondition: showing alone must not set the flag, or the check after the call would
        // pass without the helper doing anything.
        QVERIFY(!shown.testAttribute(Qt::WA_Moved));
        const QPoint place = shown.pos();
        GuiUtil::pinToCurrentPlace(&shown);
        // WA_Moved tells Qt that the position was chosen explicitly, so it asks for that place
        // again when it makes a new native window.
        QVERIFY(shown.testAttribute(Qt::WA_Moved));
        QCOMPARE(shown.pos(), place);

        QWidget hidden;
        GuiUtil::pinToCurrentPlace(&hidden);
        QVERIFY(!hidden.testAttribute(Qt::WA_Moved));
    }

    // Qt gives a shown window a new native window for its first OpenGL view
    // (the skin preview after the first account): a maximised one stays
    // maximised, in the same place.
    void pinnedWindowKeepsItsStateOnANewNativeWindow()
    {
        // destroy() and create() are protected in QWidget, so a subclass is needed to call them.
        struct Remade : QWidget {
            void remake()
            {
                hide();
                destroy();
                create();
                show();
            }
        } window;
        window.resize(300, 200);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowHandle()->windowStates() & Qt::WindowMaximized);
        const QRect geometry = window.geometry();
        // Must come before remake(), while the window still has the place and state to be kept.
        GuiUtil::pinToCurrentPlace(&window);
        window.remake();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isMaximized());
        // Asked through windowHandle() again because remake() replaced the native window. The
        // widget's own flag and the native window's state are separate, so both are checked.
        QVERIFY(window.windowHandle()->windowStates() & Qt::WindowMaximized);
        QCOMPARE(window.geometry(), geometry);
    }

    void konamiCode_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("triggers");
        QTest::newRow("the sequence") << kSequence << false << 1;
        QTest::newRow("with shift held") << kSequence << true << 1;
        // After a match the progress starts again from nothing, so twenty keys give two triggers.
        QTest::newRow("twice in a row") << kSequence + kSequence << false << 2;
        // The last ten keys here are the sequence itself, yet nothing triggers: the third Up
        // throws the progress away instead of letting the last two Ups stand.
        QTest::newRow("third up breaks and does not count")
            << QList<int>{ Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left,
                           Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_B, Qt::Key_A }
            << false << 0;
        // Shows that the breaking key isn't taken as a new first key. The third Up resets the
        // progress to zero, so the ten keys after it match from their start. If it counted as a
        // first Up, the two that follow would again be one too many and the result would be 0.
        QTest::newRow("the whole sequence after the break")
            << QList<int>{ Qt::Key_Up, Qt::Key_Up, Qt::Key_Up } + kSequence << false << 1;
        // Each key becomes a press, its release and a click, 30 steps in all, and still counts as
        // one run of the sequence.
        QList<int> interleaved;
        for (int key : kSequence)
            interleaved << key << -key << 0;
        QTest::newRow("releases and clicks change nothing") << interleaved << false << 1;
        QTest::newRow("nine keys") << kSequence.first(9) << false << 0;
        QTest::newRow("wrong last key") << kSequence.first(9) + QList<int>{ Qt::Key_B } << false << 0;
    }
    void konamiCode()
    {
        QFETCH(QList<int>, steps);
        QFETCH(bool, shift);
        QFETCH(int, triggers);
        KonamiCode code;
        // The spy must be connected before the first key is fed, as it counts only signals sent
        // from then on.
        QSignalSpy spy(&code, &KonamiCode::triggered);
        for (int step : steps)
            feed(code, step, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(spy.size(), triggers);
    }

    void markdown_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        // Empty input gives no output at all, not an empty paragraph.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("soft break joins with a space") << "one\ntwo" << "<p>one two</p>\n";
        QTest::newRow("raw image tag passes") << "see <img src=\"a.png\" width=\"20\">"
                                              << "<p>see <img src=\"a.png\" width=\"20\"></p>\n";
        QTest::newRow("links of any scheme pass") << "[x](file:///etc/passwd)"
                                                  << "<p><a href=\"file:///etc/passwd\">x</a></p>\n";
        // The last character lies outside the basic plane and takes two UTF-16 units in a QString,
        // so this row also shows that text conversion doesn't split or lose it.
        QTest::newRow("non-ascii") << "# caf\u00e9 \u2013 \U0001F600" << "<h1>caf\u00e9 \u2013 \U0001F600</h1>\n";
    }
    void markdown()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        // Compared exactly, including the line break that ends each block.
        QCOMPARE(markdownToHTML(markdown), html);
    }

    void toolTipFilter()
    {
        QWidget widget;
        widget.setToolTip(QStringLiteral("tip"));
        widget.resize(100, 100);
        widget.show();
        QLineEdit edit;
        edit.show();

        {
            ToolTipFilter filter;
            // Installed on the application, the filter sees events for all widgets, so it must
            // pass on what it doesn't block. Its destructor at the end of this block removes it
            // again.
            qApp->installEventFilter(&filter);
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
            // Sent directly, so the test needs neither a real pointer nor the usual hover delay.
            QApplication::sendEvent(&widget, &help);
            QVERIFY(!QToolTip::isVisible());
            // Everything else still arrives.
            QTest::keyClicks(&edit, QStringLiteral("ok"));
            QCOMPARE(edit.text(), QStringLiteral("ok"));
        }

        // Without the filter the same event shows the tip: the check above can fail.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&widget, &help);
        QVERIFY(QToolTip::isVisible());
        // The tip belongs to the application, not to this widget, and would otherwise still be
        // visible to a later slot.
        QToolTip::hideText();
    }

    // Cancelling still remembers the folder; each key keeps its own.
    void openFileRemembersFolderPerKey()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString a = root.filePath("a"), b = root.filePath("b"), c = root.filePath("c");
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(b) && QDir().mkpath(c));
        QVERIFY(makeFile(b + "/x.jar"));

        QString startedIn;
        QList<QUrl> sidebar;
        DialogAnswers answers;
        // The answer has to be set up before chooseFiles is called, since that call opens the
        // dialog and then waits for it to close.
        answers.next<QFileDialog>([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            sidebar = dialog->sidebarUrls();
            // Moves to another folder before cancelling, so the next call can tell the folder last
            // visited from the one passed in.
            dialog->setDirectory(b);
            dialog->reject();
        });
        QCOMPARE(chooseFiles(true, "jar", "Jar (*.jar)", a), QStringList());
        QCOMPARE(startedIn, QDir(a).absolutePath());
        QVERIFY(!sidebar.isEmpty());
        // The folder passed in is offered as the last side bar entry.
        QCOMPARE(sidebar.last(), QUrl::fromLocalFile(a));

        QString filter;
        answers.next<QFileDialog>([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            filter = dialog->nameFilters().join(';');
            dialog->selectFile(b + "/x.jar");
            // QFileDialog declares accept() protected while QDialog has it public; the call
            // through the base is allowed and, being virtual, still runs the file dialog's
            // version.
            static_cast<QDialog*>(dialog)->accept();
        });
        // Passes folder a again, but the dialog must start in b, which the cancelled call left
        // behind for this key.
        QCOMPARE(chooseFiles(true, "jar", "Jar (*.jar)", a), QStringList{ b + "/x.jar" });
        QCOMPARE(startedIn, QDir(b).absolutePath());
        QCOMPARE(filter, QStringLiteral("Jar (*.jar)"));

        answers.next<QFileDialog>([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        });
        // A key not used before starts in the folder passed in, c, and not in b, which was
        // remembered under the other key.
        QCOMPARE(chooseFiles(false, "agent", "Jar (*.jar)", c), QStringList());
        QCOMPARE(startedIn, QDir(c).absolutePath());
    }

    // The chooser opens and the call returns; the answer comes once it closes,
    // and not at all once its window went.
    void openFileAnswersLater()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        DialogAnswers answers;
        auto parent = std::make_unique<QWidget>();
        // A marker no chooser returns, so "not called yet" differs from the empty name that a
        // cancel delivers.
        QStringList got{ "<none>" };
        QVERIFY(!spinsEventLoop([&] {
            GuiUtil::openFile("late", "Pick", "Jar (*.jar)", root.path(), parent.get(),
                              [&got](const QString& file) { got = QStringList{ file }; });
        }));
        QCOMPARE(answers.openedDialogs.size(), 1);
        QCOMPARE(got, QStringList{ "<none>" });
        answers.openedDialogs.first()->reject();
        // No events are processed after reject(), so the answer must arrive within that call. A
        // cancel gives one empty name, hence a list with one empty string.
        QCOMPARE(got, QStringList{ QString() });

        // The extra word would show up in the last comparison if this second callback ever ran.
        GuiUtil::openFile("late", "Pick", "Jar (*.jar)", root.path(), parent.get(),
                          [&got](const QString& file) { got = QStringList{ "again", file }; });
        QCOMPARE(answers.openedDialogs.size(), 2);
        QPointer<QDialog> second = answers.openedDialogs.last();
        parent.reset();
        // The dialog is a child of the window and is deleted with it; the QPointer turns null when
        // that happens.
        QVERIFY(!second);
        // Gives an answer that was merely queued the chance to arrive before the final check,
        // which expects the first call's result unchanged.
        QCoreApplication::processEvents();
        QCOMPARE(got, QStringList{ QString() });
    }

    void openFilesReturnsEverySelectedFile()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFile(root.filePath("one.jar")) && makeFile(root.filePath("two.jar")));
        DialogAnswers answers;
        // Starts with a mode other than the expected one, so the check can't pass if the handler
        // never ran.
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        answers.next<QFileDialog>([&mode](QFileDialog* dialog) {
            mode = dialog->fileMode();
            // Several names are given to the dialog as one string, each in quotes and separated by
            // a space.
            dialog->selectFile(QStringLiteral("\"one.jar\" \"two.jar\""));
            static_cast<QDialog*>(dialog)->accept();
        });
        QStringList files = chooseFiles(false, "component", "Jar (*.jar)", root.path());
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        // The order in which the dialog reports the selection isn't part of the test.
        files.sort();
        QCOMPARE(files, QStringList({ root.filePath("one.jar"), root.filePath("two.jar") }));
    }

    // No folder to start in: the dialog's own default, also when the
    // remembered one has gone (no fall-back to the given folder).
    void openFileWithoutUsableFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString gone = root.filePath("gone");
        QVERIFY(QDir().mkpath(gone));
        // Read from a throwaway dialog, because the default folder depends on the process and on
        // earlier dialogs and can't be written down here.
        QString ownDefault = QFileDialog().directory().absolutePath();
        QString startedIn;
        DialogAnswers answers;
        answers.next<QFileDialog>([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            // Makes this the remembered folder for the key; it is deleted before the second call.
            dialog->setDirectory(gone);
            dialog->reject();
        });
        chooseFiles(true, "world", "Zip (*.zip)", QString());
        QCOMPARE(startedIn, ownDefault);

        QVERIFY(QDir(gone).removeRecursively());
        QTemporaryDir other;
        QVERIFY(other.isValid());
        // Read again, since the first chooser may have changed what a new dialog starts in.
        ownDefault = QFileDialog().directory().absolutePath();
        answers.next<QFileDialog>([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        });
        // The folder passed in exists and could be used, which is what makes the missing fall-back
        // visible.
        chooseFiles(true, "world", "Zip (*.zip)", other.path());
        QCOMPARE(startedIn, ownDefault);
        QVERIFY(startedIn != QDir(other.path()).absolutePath());
    }
};

QTEST_MAIN(GuiUtilTest)
#include "GuiUtilTest.moc"
