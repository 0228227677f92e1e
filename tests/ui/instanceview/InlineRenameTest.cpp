#include "GridView.h"

#include "ui/instanceview/NoReturnTextEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The grid inside a window of its own, with a field after it in the Tab chain.
struct RenameWindow {
    GridLibrary library;
    InstanceProxyModel proxy{ { &library.services } };
    ListViewDelegate delegate;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    InstanceView* view = nullptr;
    QLineEdit* after = nullptr;

    RenameWindow()
    {
        library.add("alpha", "Alpha");
        library.add("beta", "Beta");
        library.load();
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        delegate.cardMode = true;
        auto* layout = new QVBoxLayout(window.get());
        view = new InstanceView({ &library.services, nullptr });
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setItemDelegate(&delegate);
        view->setModel(&proxy);
        layout->addWidget(view);
        after = new QLineEdit;
        layout->addWidget(after);
        window->resize(700, 500);
    }

    // F2's edit on the first tile, the editor focused in the active window.
    NoReturnTextEdit* startRename()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        view->setFocus();
        const QModelIndex first = proxy.index(0, 0);
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
        view->edit(first);
        return openEditor();
    }

    NoReturnTextEdit* openEditor() const
    {
        for (NoReturnTextEdit* editor : view->viewport()->findChildren<NoReturnTextEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
};

}  // namespace

// Renaming a tile in place, with the keyboard, as the main window's grid does.
class InlineRenameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // Tab ends the edit with the typed name and the focus back on the grid,
    // where a second Tab goes on to the next control: the editor keeps no one in.
    void tabLeavesTheEditor_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
    }
    void tabLeavesTheEditor()
    {
        QFETCH(int, key);
        RenameWindow grid;
        NoReturnTextEdit* editor = grid.startRename();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, "Aurora");
        QPointer<NoReturnTextEdit> typed = editor;
        QTest::keyClick(editor, Qt::Key(key));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!grid.openEditor(), "the name editor opened again");
        QVERIFY(typed.isNull() || !typed->isVisible());
        QCOMPARE(grid.library.list->getInstanceById("alpha")->name(), QStringLiteral("Aurora"));
        QCOMPARE(QApplication::focusWidget(), grid.view);
        if (key == Qt::Key_Tab) {
            QTest::keyClick(grid.view, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), grid.after);
        }
    }

    // A window (or the grid alone) that goes while a name is being typed
    // takes the editor with it and renames nothing: the rename would ask its
    // questions over a window on its way out.
    void goingAwayWhileRenaming_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window closed") << "close";
        QTest::newRow("window deleted") << "delete";
        QTest::newRow("grid deleted") << "grid";
    }
    void goingAwayWhileRenaming()
    {
        QFETCH(QString, how);
        RenameWindow grid;
        NoReturnTextEdit* editor = grid.startRename();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, "Half typed");
        QSignalSpy renamed(&grid.delegate, &ListViewDelegate::textChanged);
        QPointer<NoReturnTextEdit> open = editor;
        if (how == "close")
            grid.window->close();
        else if (how == "delete")
            grid.window.reset();
        else
            delete grid.view;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(open.isNull() || !open->isVisible());
        QCOMPARE(renamed.count(), 0);
        QCOMPARE(grid.library.list->getInstanceById("alpha")->name(), QStringLiteral("Alpha"));
    }
};

QTEST_MAIN(InlineRenameTest)
#include "InlineRenameTest.moc"
