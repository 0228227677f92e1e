/*
 * Runs JavaCommon::TestCheck against small scripts that pose as Java and reads the message box it
 * ends with. Before each test init() writes a placeholder probe jar and installs a fake
 * environment that points to it; cleanup() closes the boxes and then takes the environment away.
 * The spy on finished is made before run(), because a check refused early has sent the signal by
 * the time run() returns. The boxes do not block, so shownBox() looks for them among the
 * application's widgets.
 */
#include "ui/java/TestCheck.h"

#include "FakeJava.h"
#include "FakeJavaEnvironment.h"
#include "DialogAnswers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestCheckTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeJavaEnvironment m_environment;
    // Optional, so that each test can install the environment and remove it again. It follows
    // m_environment, which it points to, and is therefore destroyed first.
    std::optional<JavaEnvironment::Scoped> m_guard;

    // The box shown without waiting, found by its title.
    static QMessageBox* shownBox(const QString& title)
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            // allWidgets() includes hidden widgets, so a closed box waiting for deletion has to be
            // ruled out by its visibility.
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->windowTitle() == title)
                return box;
        }
        return nullptr;
    }

    // A box left open would be found by a later test, as several expect the title "Java test
    // failure".
    static void closeBoxes()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->close();
        }
    }

private slots:
    void init()
    {
        const QString jars = m_dir.filePath(QStringLiteral("jars"));
        QVERIFY(TestFiles::write(jars + QStringLiteral("/RuntimeProbe.jar"), "fake"));
        // Set anew each time, because missingProbe() points it to a folder that does not exist.
        m_environment.jars = { jars };
        m_guard.emplace(&m_environment);
    }

    void cleanup()
    {
        closeBoxes();
        m_guard.reset();
    }

    void refusedArguments()
    {
        QWidget parent;
        const QString java = m_dir.filePath(QStringLiteral("valid/java"));
        // Java itself is good here, so the arguments alone can end the check.
        QVERIFY(FakeJava::write(java, FakeJava::valid()));
        JavaCommon::TestCheck check(&parent, java, QStringLiteral("-Xmx2G"), 512, 1024, 64);
        QSignalSpy finished(&check, &JavaCommon::TestCheck::finished);
        DialogAnswers answers;
        answers.answers["JVM arguments warning"] = QMessageBox::Ok;
        check.run();
        QCOMPARE(answers.titles(), QStringList{ "JVM arguments warning" });
        QCOMPARE(finished.count(), 1);
        // The entry turns null when the answered warning is deleted; it must not linger.
        QTRY_VERIFY(!answers.openedDialogs.first());
    }

    void missingProbe()
    {
        m_environment.jars = { m_dir.filePath(QStringLiteral("nowhere")) };
        QWidget parent;
        JavaCommon::TestCheck check(&parent, QStringLiteral("/bin/sh"), QString(), 512, 1024, 64);
        QSignalSpy finished(&check, &JavaCommon::TestCheck::finished);
        check.run();
        QCOMPARE(finished.count(), 1);
        QMessageBox* box = shownBox(QStringLiteral("Java test failure"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Java checker library could not be found. Please check your installation."));
    }

    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("contains");
        QTest::addColumn<QStringList>("lacks");
        // Exits with 1 on any arguments, so the plain first run already fails and the box gives
        // the advice about 'Detect'.
        QTest::newRow("first run fails") << FakeJava::script("exit 1") << "Java test failure"
                                         << QStringList{ "didn't work.<br />You should press 'Detect'" } << QStringList{};
        // Succeeds plain, fails once the memory options are passed; its
        // complaint carries markup that must stay text.
        QTest::newRow("second run fails with markup")
            << FakeJava::script("case \"$*\" in *-Xmx*) echo '<img src=\"/etc/passwd\">bad heap' >&2; exit 1;; esac\n"
                                "printf 'os.arch=amd64\\njava.version=17.0.8\\njava.vendor=Fake\\n'")
            << "Java test failure" << QStringList{ "the arguments you provided:<br />", "&lt;img src=" } << QStringList{ "<img" };
        // Markup arrives twice, in the warning on stderr and in the vendor. The box uses line
        // break tags of its own, so foreign angle brackets have to be escaped, or they would be
        // rendered.
        QTest::newRow("success with warnings")
            << FakeJava::script("echo 'careful <b>now</b>' >&2\nprintf 'os.arch=amd64\\njava.version=17.0.8\\njava.vendor=<i>Vendor</i>\\n'")
            << "Java test success"
            << QStringList{ "Platform reported: amd64", "Java version reported: 17.0.8", "&lt;i&gt;Vendor", "<br />Warnings:<br />",
                            "careful &lt;b&gt;now" }
            << QStringList{ "<b>", "<i>" };
    }

    void outcomes()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, title);
        QFETCH(QStringList, contains);
        QFETCH(QStringList, lacks);
        // Each row writes its script to a folder named after its tag, such as first-run-fails, so
        // no row runs the script of another.
        const QString java = m_dir.filePath(QStringLiteral("%1/java").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(FakeJava::write(java, script));
        QWidget parent;
        JavaCommon::TestCheck check(&parent, java, QString(), 512, 1024, 64);
        QSignalSpy finished(&check, &JavaCommon::TestCheck::finished);
        check.run();
        // Here processes run, so the signal comes later. wait() counts signals that arrive while
        // it waits; one sent during run() would make it time out.
        QVERIFY(finished.wait(20000));
        QMessageBox* box = shownBox(title);
        QVERIFY(box);
        for (const QString& part : contains)
            QVERIFY2(box->text().contains(part), qPrintable(box->text()));
        for (const QString& part : lacks)
            QVERIFY2(!box->text().contains(part), qPrintable(box->text()));
    }
};

QTEST_MAIN(TestCheckTest)
#include "TestCheckTest.moc"
