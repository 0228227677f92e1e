#include "ui/dialogs/InstancePromptBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class InstancePromptBoxesTest : public QObject {
    Q_OBJECT

    // Answers the next modal box from inside its own loop.
    void answerNextBox(std::function<void(QMessageBox*)> act)
    {
        auto* attempt = new std::function<void()>;
        *attempt = [this, attempt, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, this, *attempt);
                return;
            }
            act(box);
            delete attempt;
        };
        QTimer::singleShot(0, this, *attempt);
    }

private slots:
    void question_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("tick");
        QTest::newRow("yes, ticked") << true << true;
        QTest::newRow("no") << false << false;
    }

    void question()
    {
        QFETCH(bool, yes);
        QFETCH(bool, tick);
        QWidget parent;
        InstancePromptBoxes boxes;
        YesNoQuestion question{ "Rename instance folder", "Rename it?", false, false, "&Remember my choice" };
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QAbstractButton* defaultButton = reinterpret_cast<QAbstractButton*>(1);
        answerNextBox([&](QMessageBox* box) {
            icon = box->icon();
            defaultButton = box->defaultButton();
            QVERIFY(box->checkBox());
            box->checkBox()->setChecked(tick);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        bool checked = !tick;
        QCOMPARE(boxes.askYesNo(&parent, question, &checked), yes);
        QCOMPARE(checked, tick);
        QCOMPARE(icon, QMessageBox::Question);
        QVERIFY(!defaultButton);
    }

    void warningQuestionDefaultsToNo()
    {
        InstancePromptBoxes boxes;
        YesNoQuestion question{ "There are linked instances", "Go on?", true, true, {} };
        bool defaultIsNo = false;
        answerNextBox([&](QMessageBox* box) {
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            QVERIFY(!box->checkBox());
            box->button(QMessageBox::Yes)->click();
        });
        QVERIFY(boxes.askYesNo(nullptr, question));
        QVERIFY(defaultIsNo);
    }

    void warning()
    {
        InstancePromptBoxes boxes;
        QString title;
        answerNextBox([&](QMessageBox* box) {
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        boxes.warn(nullptr, "Cannot rename instance", "Only the metadata will be renamed.");
        QCOMPARE(title, QStringLiteral("Cannot rename instance"));
    }
};

QTEST_MAIN(InstancePromptBoxesTest)
#include "InstancePromptBoxesTest.moc"
