/*
 * Exercises a label whose text can be edited in place through an inner QTextEdit. Focus drives
 * most of it: entering the editor selects the whole text, and Escape, Return, Enter or leaving it
 * ends the edit, with textChanged emitted only for a committed change. Other tests look at the
 * label-like appearance, plain-text pasting and the editor's height, which has to follow its
 * document. Tests that need focus use the Shown window and call settle() before looking at results
 * that arrive through the event loop.
 */
#include "ui/widgets/EditableLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

namespace {

// A shown window with the label and a second widget that can take the focus away. Member order
// matters: window is built first because the others are its children, and editor is looked up in
// the finished label. The window's destructor deletes the children.
struct Shown {
    QWidget window;
    EditableLabel* label = new EditableLabel(&window);
    QWidget* elsewhere = new QWidget(&window);
    QTextEdit* editor = label->findChild<QTextEdit*>();

    Shown()
    {
        // A plain QWidget has no focus policy, so this makes it a proper target for leaving the
        // editor.
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        elsewhere->move(0, 100);
        label->resize(200, 40);
        window.resize(240, 200);
        window.show();
        // Focus only really changes inside the active window, and hasFocus() would stay false
        // without this.
        QApplication::setActiveWindow(&window);
        // Starting with the focus elsewhere makes the later setFocus() on the editor a real
        // focus-in.
        elsewhere->setFocus();
    }
};

// Delivers posted events and runs the event loop once, so work deferred after a focus or size
// change is done before the checks.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class EditableLabelTest : public QObject {
    Q_OBJECT

private slots:
    void looksLikeALabel()
    {
        EditableLabel label;
        auto* editor = label.findChild<QTextEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->frameShape(), QFrame::NoFrame);
        QCOMPARE(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(editor->tabChangesFocus());
        QCOMPARE(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        QCOMPARE(editor->palette().color(QPalette::Active, QPalette::Base).alpha(), 0);
        QCOMPARE(editor->palette().color(QPalette::Inactive, QPalette::Base).alpha(), 0);
        QVERIFY(!editor->accessibleName().isEmpty());
        QCOMPARE(label.focusProxy(), editor);

        // A new palette must pass its text colour on to the editor, while the opaque white base
        // must not replace the transparent background.
        QPalette changed = label.palette();
        changed.setColor(QPalette::Base, Qt::white);
        changed.setColor(QPalette::Text, Qt::darkBlue);
        label.setPalette(changed);
        QCOMPARE(editor->palette().color(QPalette::Base).alpha(), 0);
        QCOMPARE(editor->palette().color(QPalette::Text), QColor(Qt::darkBlue));
    }

    void setTextShowsWithoutReporting()
    {
        EditableLabel label;
        QSignalSpy changed(&label, &EditableLabel::textChanged);
        label.setText("Instance name");
        auto* editor = label.findChild<QTextEdit*>();
        QCOMPARE(editor->toPlainText(), QStringLiteral("Instance name"));
        // The mask drops the vertical alignment bits, leaving only the horizontal part to compare.
        QCOMPARE(editor->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        // Text set by code must not be undoable, or undo in the editor could bring back an earlier
        // name.
        QVERIFY(!editor->document()->isUndoAvailable());
        QCOMPARE(editor->height(), int(editor->document()->size().height()));
        QCOMPARE(changed.count(), 0);
    }

    void editingEnds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("Escape restores") << "Other" << "escape" << "Before" << QStringList{};
        QTest::newRow("Return commits") << "Other" << "return" << "Other" << QStringList{ "Other" };
        QTest::newRow("Enter commits") << "Other" << "enter" << "Other" << QStringList{ "Other" };
        // Typing the same text again ends the edit without a signal, since nothing differs from
        // the text before.
        QTest::newRow("Return unchanged") << "Before" << "return" << "Before" << QStringList{};
        QTest::newRow("focus out commits") << "Other" << "focus" << "Other" << QStringList{ "Other" };
        // An empty typed column means that no key is pressed; the text stays "Before" rather than
        // being erased.
        QTest::newRow("focus out unchanged") << "" << "focus" << "Before" << QStringList{};
    }

    void editingEnds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, shown);
        QFETCH(QStringList, reported);
        Shown ui;
        ui.label->setText("Before");
        QSignalSpy changed(ui.label, &EditableLabel::textChanged);
        ui.editor->setFocus();
        QVERIFY(ui.editor->hasFocus());
        settle();
        // The whole text is selected on entry, so typing replaces it.
        QCOMPARE(ui.editor->textCursor().selectedText(), QStringLiteral("Before"));
        if (!typed.isEmpty())
            QTest::keyClicks(ui.editor, typed);
        if (how == "escape")
            QTest::keyClick(ui.editor, Qt::Key_Escape);
        else if (how == "return")
            QTest::keyClick(ui.editor, Qt::Key_Return);
        else if (how == "enter")
            QTest::keyClick(ui.editor, Qt::Key_Enter, Qt::KeypadModifier);
        else
            ui.elsewhere->setFocus();
        // Whichever way the edit ends, the editor gives up the focus, the selection and the undo
        // history.
        QVERIFY(!ui.editor->hasFocus());
        QCOMPARE(ui.editor->toPlainText(), shown);
        QStringList texts;
        for (const QList<QVariant>& signal : changed)
            texts << signal.at(0).toString();
        QCOMPARE(texts, reported);
        QVERIFY(!ui.editor->textCursor().hasSelection());
        QVERIFY(!ui.editor->document()->isUndoAvailable());

        // The next edit starts from what is shown now.
        changed.clear();
        // Escape must now restore "Renamed". A backup left over from the first edit would bring
        // back "Before" or "Other" instead.
        ui.label->setText("Renamed");
        ui.editor->setFocus();
        settle();
        QTest::keyClick(ui.editor, Qt::Key_Escape);
        QCOMPARE(ui.editor->toPlainText(), QStringLiteral("Renamed"));
        QCOMPARE(changed.count(), 0);
    }

    // A page of HTML on the clipboard must arrive as its text: markup in a
    // name, or an image it names, has no place there.
    void pasteTakesPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("bold and image") << "<b>Bold</b><img src=\"/tmp/picture.png\">" << "Bold";
        QTest::newRow("line breaks kept") << "<p>one</p><p>two</p>" << "one\ntwo";
    }

    void pasteTakesPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        Shown ui;
        ui.label->setText("");
        ui.editor->setFocus();
        settle();
        auto* mime = new QMimeData;
        // The clipboard offers both formats, and a QTextEdit accepting rich text would prefer the
        // HTML.
        mime->setHtml(html);
        mime->setText(text);
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(mime);
        ui.editor->paste();
        QCOMPARE(ui.editor->toPlainText(), text);
        QVERIFY(!ui.editor->document()->toHtml().contains("<img"));
        QVERIFY(!ui.editor->document()->toHtml().contains("font-weight:700"));
        // Measured while the edit is still open. Once the focus leaves, the height is fitted to
        // the document, so the two-line paste must come out taller than this.
        const int oneLine = ui.editor->height();
        ui.elsewhere->setFocus();
        QCOMPARE(ui.editor->height(), int(ui.editor->document()->size().height()));
        if (text.contains('\n'))
            QVERIFY(ui.editor->height() > oneLine);
    }

    void heightFollowsWidth()
    {
        Shown ui;
        ui.label->setText("a rather long instance name that wraps when the label is narrow");
        ui.label->resize(400, ui.label->height());
        settle();
        const int wide = ui.editor->height();
        // At 80 pixels the text wraps to more lines than at 400, so the height has to be worked
        // out again on a resize.
        ui.label->resize(80, ui.label->height());
        settle();
        QVERIFY(ui.editor->height() > wide);
        QCOMPARE(ui.editor->height(), int(ui.editor->document()->size().height()));
    }

    // The application's style sheet gives text editors a border and padding;
    // the name must still show whole inside them.
    void styleSheetChromeKeepsTheTextVisible()
    {
        Shown ui;
        ui.window.setStyleSheet("QTextEdit { border: 1px solid gray; padding: 8px; }");
        ui.label->setText("Survival 1.21");
        settle();
        const int textHeight = int(ui.editor->document()->size().height());
        QVERIFY2(ui.editor->viewport()->height() >= textHeight,
                 qPrintable(QString("%1 < %2").arg(ui.editor->viewport()->height()).arg(textHeight)));
        // The frame around the viewport is 1 pixel of border and 8 of padding, above and below: 18
        // pixels that have to be added to the text's height.
        QCOMPARE(ui.editor->height() - ui.editor->viewport()->height(), 2 * (1 + 8));
    }
};

QTEST_MAIN(EditableLabelTest)
#include "EditableLabelTest.moc"
