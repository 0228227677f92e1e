/*
 * Feeds argument strings to JavaCommon::checkJVMArgs() and checks both its verdict and the warning
 * it opens. The refusal column ties the two together: empty means accepted with no box, filled
 * means refused with one box of that kind. The verdict is there when the call returns, while the
 * box is answered later from the event loop, so its text is checked last.
 */
#include "ui/java/JavaCommon.h"

#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class JavaCommonTest : public QObject {
    Q_OBJECT

private slots:
    void checkJVMArgs_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("heap maximum") << "-Xmx2G" << "memory";
        QTest::newRow("heap minimum inside") << "-Dx=1 -Xms512m -Dy=2" << "memory";
        QTest::newRow("permgen") << "-XX:PermSize=64m" << "memory";
        QTest::newRow("max heap size") << "-XX:MaxHeapSize=2g" << "memory";
        QTest::newRow("initial heap size") << "-XX:InitialHeapSize=1g" << "memory";
        QTest::newRow("required version") << "-version:1.8" << "version";
        // Each option is refused on its own. Together the memory warning is shown, although the
        // version option comes first.
        QTest::newRow("memory wins over version") << "-version:1.8 -Xmx1G" << "memory";
        QTest::newRow("collector") << "-XX:+UseG1GC" << "";
        QTest::newRow("empty") << "" << "";
        // Close to refused options without being one: MaxPermSize is not PermSize, and -Xss sets
        // the stack.
        QTest::newRow("stack size") << "-Xss2m -XX:MaxPermSize=1" << "";
        QTest::newRow("upper case is not an option") << "-XMX2G" << "";
    }

    void checkJVMArgs()
    {
        QFETCH(QString, args);
        QFETCH(QString, refusal);
        QWidget parent;
        QString title, text;
        QWidget* boxParent = nullptr;
        int boxes = 0;
        DialogAnswers answers;
        // The handler writes to the locals above by reference, so they are declared before answers
        // and outlive it.
        answers.next<QMessageBox>([&](QMessageBox* box) {
            ++boxes;
            title = box->windowTitle();
            text = box->text();
            boxParent = box->parentWidget();
            QCOMPARE(box->icon(), QMessageBox::Warning);
            box->button(QMessageBox::Ok)->click();
        });

        bool accepted = false;
        // The warning opens without waiting.
        QVERIFY(!spinsEventLoop([&] { accepted = JavaCommon::checkJVMArgs(args, &parent); }));
        QCOMPARE(accepted, refusal.isEmpty());
        // The box counts as opened at once; the counter boxes rises when the handler runs, hence
        // the wait for pending() in between.
        QCOMPARE(answers.openedDialogs.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(boxes, refusal.isEmpty() ? 0 : 1);
        if (refusal.isEmpty())
            return;
        QCOMPARE(title, QStringLiteral("JVM arguments warning"));
        QCOMPARE(boxParent, &parent);
        if (refusal == QLatin1String("version"))
            QCOMPARE(text, QStringLiteral("You tried to pass required Java version argument to the JVM (using "
                                          "\"-version:xxx\"). This is not safe and will not be allowed.\nThis message "
                                          "will be displayed until you remove this from the JVM arguments."));
        else
            QVERIFY(text.contains(QLatin1String("memory")));
    }
};

QTEST_MAIN(JavaCommonTest)
#include "JavaCommonTest.moc"
