/*
 * Checks the message box factory from three sides: the properties it passes on, the way its text
 * can be used, and the box's lifetime around exec(). The factory returns a box that is not yet
 * visible, so a caller can still adjust it, and exec() hands back the pressed button without
 * destroying it.
 */
#include "ui/dialogs/CustomMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class CustomMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void carriesWhatItWasGiven()
    {
        QWidget parent;
        // Made without a parent; QMessageBox takes ownership of its check box, and the box itself
        // goes with the parent widget.
        auto* check = new QCheckBox(QStringLiteral("&Remember my choice"));
        QMessageBox* box = makeSelectableMessageBox(&parent, QStringLiteral("Confirm"), QStringLiteral("Go on?"),
                                                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                                    QMessageBox::No, check);
        QCOMPARE(box->parent(), &parent);
        QVERIFY(!box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirm"));
        QCOMPARE(box->text(), QStringLiteral("Go on?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QCOMPARE(box->checkBox(), check);
    }

    void textIsSelectableAndLinksOpen()
    {
        // There is no parent to free this box, so the test owns it.
        std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(nullptr, QStringLiteral("T"),
                                                                  QStringLiteral("<a href=\"https://example.org\">x</a>"),
                                                                  QMessageBox::Warning, QMessageBox::Ok,
                                                                  QMessageBox::NoButton));
        // Qt's own object name for the label that shows the message text.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        const auto flags = label->textInteractionFlags();
        QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
        QVERIFY(flags.testFlag(Qt::LinksAccessibleByMouse));
        QVERIFY(flags.testFlag(Qt::LinksAccessibleByKeyboard));
        // No text cursor of its own: the text is read, not edited.
        QVERIFY(!flags.testFlag(Qt::TextSelectableByKeyboard));
        // Mouse selection is 1, links by mouse 4 and links by keyboard 8, so 13 means these three
        // flags and no other.
        QCOMPARE(int(flags), 13);
        QVERIFY(!box->checkBox());
    }

    void execAnswersThePressedButtonAndStaysAlive()
    {
        QWidget parent;
        QPointer<QMessageBox> box = makeSelectableMessageBox(&parent, QStringLiteral("Kill?"), QStringLiteral("Sure?"),
                                                             QMessageBox::Question,
                                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Queued before exec(), which blocks in a loop of its own; the click on No runs inside
        // that loop and ends it.
        QTimer::singleShot(0, box, [box] { box->button(QMessageBox::No)->click(); });
        QCOMPARE(box->exec(), int(QMessageBox::No));
        // Carries out deletions already requested. A box that deletes itself on closing would go
        // here and turn the guarded pointer null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(box);
    }
};

QTEST_MAIN(CustomMessageBoxTest)
#include "CustomMessageBoxTest.moc"
