/*
 * Checks the tile delegate in its card and classic modes, and the text editor used for renaming.
 * Size hints are compared directly, drawn text is collected by painting on a RecordingDevice, and
 * covers are judged by a pixel of a real image. Where a test needs instances, it adds them to a
 * GridLibrary, writes any extra files, and then calls load() before asking for indexes. The rename
 * tests call setModelData() without a view and follow the result through the textChanged signal.
 */
#include "GridFixtures.h"
#include "RecordingDevice.h"
#include "ui/instanceview/ListViewDelegate.h"
#include "ui/instanceview/NoReturnTextEdit.h"

#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace listviewdelegatetest {

// Returns the strings in the order the delegate drew them, so callers can compare the whole list.
// The option has no widget and just the enabled state, so the result shows a tile that is neither
// selected nor under the mouse.
QStringList paintedTexts(ListViewDelegate& delegate, const QModelIndex& index, int width, int height = 88)
{
    RecordingDevice device;
    QPainter painter(&device);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, height);
    option.state = QStyle::State_Enabled;
    delegate.paint(&painter, option, index);
    // The painter must finish before the device it paints on goes out of scope.
    painter.end();
    return device.engine.texts;
}

}  // namespace listviewdelegatetest

using namespace listviewdelegatetest;

// Each test makes its own delegate or editor, so the settings directory is all they share.
class ListViewDelegateTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    // Points QSettings at the temporary directory before any delegate is created.
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void cardSizeHint_data()
    {
        QTest::addColumn<int>("widgetWidth");
        QTest::addColumn<QSize>("expected");
        // A width of 0 stands for an option without a widget, which gives the fixed 600. A view of
        // 800 gives 742, that is 58 less; for 200 the same sum would be 142, so the lower limit of
        // 300 applies.
        QTest::newRow("no widget") << 0 << QSize(600, 88);
        QTest::newRow("wide view") << 800 << QSize(742, 88);
        QTest::newRow("narrow view") << 200 << QSize(300, 88);
    }

    void cardSizeHint()
    {
        QFETCH(int, widgetWidth);
        QFETCH(QSize, expected);
        ListViewDelegate delegate;
        delegate.cardMode = true;
        QWidget widget;
        widget.resize(widgetWidth, 100);
        QStyleOptionViewItem option;
        option.widget = widgetWidth ? &widget : nullptr;
        QCOMPARE(delegate.sizeHint(option, QModelIndex()), expected);
    }

    // A long name makes a classic tile taller but never wider. The 149 characters of the long name
    // can't fit in 160 pixels and wrap, while the one-letter name gives the base size of 160 x
    // 148.
    void classicSizeHintGrows()
    {
        GridLibrary library;
        library.add("short", "A");
        library.add("long", QString("Word ").repeated(30).trimmed());
        library.load();
        ListViewDelegate delegate;
        QStyleOptionViewItem option;
        const QSize shortSize = delegate.sizeHint(option, library.list->getInstanceIndexById("short"));
        const QSize longSize = delegate.sizeHint(option, library.list->getInstanceIndexById("long"));
        QCOMPARE(shortSize, QSize(160, 148));
        QCOMPARE(longSize.width(), 160);
        QVERIFY(longSize.height() > 148);
    }

    void cardTexts_data()
    {
        QTest::addColumn<QByteArray>("features");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("expected");
        // Markup in names and tags must come out as typed, so the expected strings keep their
        // angle brackets. The star marks a favourite, and the play chip is drawn at a width of 506
        // but no longer at 505.
        QTest::newRow("favourite with tags, chip")
            << QByteArray(R"({"favorite": true, "tags": "<b>pvp</b>"})") << 506
            << QStringList{ "★  <i>Name</i>", "FABRIC 1.21.11  •  <b>pvp</b>", "▶  PLAY" };
        QTest::newRow("no tags, no chip below 500") << QByteArray("{}") << 505
                                                    << QStringList{ "<i>Name</i>", "FABRIC 1.21.11  •  CUSTOM PROFILE" };
        // An empty tags string counts as set and leaves the space after the bullet blank. The
        // CUSTOM PROFILE text stands in when the entry is absent or isn't a string, as with the
        // number 5 below.
        QTest::newRow("empty tags") << QByteArray(R"({"tags": ""})") << 505
                                    << QStringList{ "<i>Name</i>", "FABRIC 1.21.11  •  " };
        QTest::newRow("tags not a string") << QByteArray(R"({"tags": 5})") << 505
                                           << QStringList{ "<i>Name</i>", "FABRIC 1.21.11  •  CUSTOM PROFILE" };
    }

    void cardTexts()
    {
        QFETCH(QByteArray, features);
        QFETCH(int, width);
        QFETCH(QStringList, expected);
        GridLibrary library;
        library.add("one", "<i>Name</i>");
        // Written before load(), so the list is read with the features already in place.
        library.writeFeatures("one", features);
        library.load();
        ListViewDelegate delegate;
        delegate.cardMode = true;
        QCOMPARE(paintedTexts(delegate, library.list->index(0), width), expected);
    }

    void classicShowsPlainNameAndLoader()
    {
        GridLibrary library;
        library.add("one", "Name");
        library.writeFeatures("one", QByteArray(R"({"favorite": true})"));
        library.load();
        ListViewDelegate delegate;
        const QStringList texts = paintedTexts(delegate, library.list->index(0), 160, 148);
        // The instance is a favourite, yet classic mode draws no star; that mark belongs to the
        // cards.
        QVERIFY(!texts.join("|").contains("★"));
        QVERIFY(texts.contains("FABRIC  •  1.21.11"));
    }

    void oversizedCoverShowsShadeOnly()
    {
        GridLibrary library;
        library.add("big", "Big");
        library.add("small", "Small");
        // One pixel over the allowed side is enough to have the cover refused. The height of 2
        // keeps the image small, and shows that a single side over the limit decides.
        QImage big(ListViewDelegate::maxCoverSide + 1, 2, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(QDir().mkpath(library.instanceRoot("big") + "/.quorvale"));
        QVERIFY(big.save(library.instanceRoot("big") + "/.quorvale/cover.png"));
        QImage small(40, 20, QImage::Format_RGB32);
        small.fill(Qt::red);
        QVERIFY(QDir().mkpath(library.instanceRoot("small") + "/.quorvale"));
        QVERIFY(small.save(library.instanceRoot("small") + "/.quorvale/cover.png"));
        library.load();
        ListViewDelegate delegate;
        delegate.cardMode = true;
        // Paints the card on black and samples one pixel. A red part above 40 of 255 means that
        // the cover shows through, with room left for the shade that darkens it.
        const auto redAt = [&](const QString& id) {
            QImage target(400, 88, QImage::Format_ARGB32);
            target.fill(Qt::black);
            QPainter painter(&target);
            QStyleOptionViewItem option;
            option.rect = target.rect();
            delegate.paint(&painter, option, library.list->getInstanceIndexById(id));
            painter.end();
            return qRed(target.pixel(300, 80)) > 40;
        };
        // The small cover is the control: it proves that the sampled pixel does lie on the cover,
        // so the missing red for "big" means something.
        QVERIFY(redAt("small"));
        QVERIFY(!redAt("big"));
    }

    void editorKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("commits");
        // Each of these keys ends the editing, including the keypad Enter, which arrives with its
        // own modifier, and Shift+Return, which in a plain QTextEdit breaks the line.
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
    }

    void editorKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, commits);
        NoReturnTextEdit editor;
        editor.setPlainText("name");
        // With the cursor at the end, a key that also typed its character would leave "name" plus
        // a line break or tab, and the last comparison would fail.
        editor.moveCursor(QTextCursor::End);
        QSignalSpy done(&editor, &NoReturnTextEdit::editingDone);
        QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(done.count(), commits ? 1 : 0);
        QCOMPARE(editor.toPlainText(), QString("name"));
    }

    void editorTakesPlainText()
    {
        GridLibrary library;
        library.add("one", "<b>bold</b>");
        library.load();
        ListViewDelegate delegate;
        QWidget parent;
        // The editor is declared after its parent and so destroyed first. It then leaves the
        // parent's child list, and the parent doesn't delete it a second time.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, {}, library.list->index(0)));
        delegate.setEditorData(editor.get(), library.list->index(0));
        auto* edit = qobject_cast<QTextEdit*>(editor.get());
        QCOMPARE(edit->toPlainText(), QString("<b>bold</b>"));
        // Turning rich text off also matters for pasting, where formatted content would otherwise
        // keep its format.
        QVERIFY(!edit->acceptRichText());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("emitted");
        QTest::addColumn<QString>("after");
        // A line break becomes a space, as a name has one line. An unchanged name is still
        // reported, with the same text as old and new. Input of nothing but white space is
        // dropped, so that row's last column isn't used.
        QTest::newRow("line break") << "New\nName" << true << "New Name";
        QTest::newRow("unchanged") << "Old" << true << "Old";
        QTest::newRow("empty") << "  \n " << false << "";
    }

    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(bool, emitted);
        QFETCH(QString, after);
        GridLibrary library;
        library.add("one", "Old");
        library.load();
        ListViewDelegate delegate;
        NoReturnTextEdit editor;
        editor.setPlainText(typed);
        QSignalSpy changed(&delegate, &ListViewDelegate::textChanged);
        delegate.setModelData(&editor, library.list.get(), library.list->index(0));
        QCOMPARE(changed.count(), emitted ? 1 : 0);
        // The signal gives the old name first and then the new one.
        if (emitted) {
            QCOMPARE(changed.at(0).at(0).toString(), QString("Old"));
            QCOMPARE(changed.at(0).at(1).toString(), after);
        }
    }

    // The sorted proxy moves the renamed row past its neighbour: after is
    // still the renamed instance's name.
    void renameInSortedProxyReportsTheRenamedRow()
    {
        GridLibrary library;
        library.add("copy", "Alpha Copy");
        library.add("world", "Alpha World");
        library.load();
        // The proxy is declared after the library, so it is destroyed before its source model.
        InstanceProxyModel proxy({ &library.services });
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        const QModelIndex edited = proxy.mapFromSource(library.list->getInstanceIndexById("copy"));
        QCOMPARE(edited.row(), 0);
        ListViewDelegate delegate;
        NoReturnTextEdit editor;
        editor.setPlainText("Beta Build");
        QSignalSpy changed(&delegate, &ListViewDelegate::textChanged);
        // The new name sorts after "Alpha World", so the edited row moves from 0 to 1 during this
        // call. Reading row 0 afterwards would give "Alpha World", which is why the new name must
        // not be looked up by the old row.
        delegate.setModelData(&editor, &proxy, edited);
        QCOMPARE(proxy.mapFromSource(library.list->getInstanceIndexById("copy")).row(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("Alpha Copy"));
        QCOMPARE(changed.at(0).at(1).toString(), QString("Beta Build"));
        // The neighbour that moved into row 0 must keep its name: the edit went to the instance,
        // not to the position.
        QCOMPARE(library.list->getInstanceById("world")->name(), QString("Alpha World"));
    }
};

QTEST_MAIN(ListViewDelegateTest)
#include "ListViewDelegateTest.moc"
