#include "ui/dialogs/InstancePromptBoxes.h"

#include "ModalAnswer.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class InstancePromptBoxesTest : public QObject {
    Q_OBJECT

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
        answerNextModal<QMessageBox>(this, [&](QMessageBox* box) {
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
        answerNextModal<QMessageBox>(this, [&](QMessageBox* box) {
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
        answerNextModal<QMessageBox>(this, [&](QMessageBox* box) {
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        boxes.warn(nullptr, "Cannot rename instance", "Only the metadata will be renamed.");
        QCOMPARE(title, QStringLiteral("Cannot rename instance"));
    }

    void updateOrCreate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::newRow("update") << "Update existing instance" << int(UpdateChoice::Update);
        QTest::newRow("create") << "Create new instance" << int(UpdateChoice::CreateNew);
        QTest::newRow("escape") << "" << int(UpdateChoice::Cancel);
    }

    void updateOrCreate()
    {
        QFETCH(QString, button);
        QFETCH(int, choice);
        QWidget parent;
        InstancePromptBoxes boxes;
        QString title, text;
        answerNextModal<QMessageBox>(this, [&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                if (!button.isEmpty() && b->text() == button)
                    return b->click();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(int(boxes.askUpdateOrCreate(&parent, " (version 1.0)")), choice);
        QCOMPARE(title, QStringLiteral("Similar modpack was found!"));
        QVERIFY(text.startsWith("One or more of your instances are from this same modpack (version 1.0). Do you want"));
    }

    void renameAndSaves_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void renameAndSaves()
    {
        QFETCH(bool, yes);
        QWidget parent;
        InstancePromptBoxes boxes;
        QStringList titles;
        const auto answer = [&](QMessageBox* box) {
            titles << box->windowTitle();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        answerNextModal<QMessageBox>(this, answer);
        QCOMPARE(boxes.askRenameToNewVersion(&parent, "Pack 1", "Pack 2"), yes ? RenameChoice::Change : RenameChoice::Keep);
        answerNextModal<QMessageBox>(this, answer);
        QCOMPARE(boxes.askToDeleteSaves(&parent), yes ? SaveRemovalAnswer::Remove : SaveRemovalAnswer::Keep);
        QCOMPARE(titles, (QStringList{ "Change instance name", "Delete Existing Save Files" }));
    }
};

QTEST_MAIN(InstancePromptBoxesTest)
#include "InstancePromptBoxesTest.moc"
