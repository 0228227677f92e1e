/*
 * Checks how JavaUtils filters the environment meant for Java, looks up the path pinned for a
 * major version and finds the probe jar. The filter is given a made-up environment or the one of
 * this process. The other tests set fields of a FakeJavaEnvironment and put it in a scope, so no
 * Java is run.
 */
#include "FakeJavaEnvironment.h"
#include "TestFiles.h"

#include "javainstall/JavaUtils.h"

#include <QTemporaryDir>
#include <QTest>

class JavaUtilsTest : public QObject {
    Q_OBJECT

private slots:
    // Dropped are names with the launcher's own prefix, the library path and the input method
    // settings; the rest passes through unchanged.
    void cleanEnvironment_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("own variable") << "QUORVALELAUNCHER_DATA_DIR" << false;
        QTest::newRow("own address override") << "QUORVALELAUNCHER_URL_META" << false;
        QTest::newRow("library path") << "LD_LIBRARY_PATH" << false;
        QTest::newRow("x input method") << "XMODIFIERS" << false;
        QTest::newRow("gtk input method") << "GTK_IM_MODULE" << false;
        QTest::newRow("qt input method") << "QT_IM_MODULE" << false;
        QTest::newRow("preload") << "LD_PRELOAD" << true;
        QTest::newRow("path") << "PATH" << true;
        QTest::newRow("home") << "HOME" << true;
        // The prefix ends in an underscore, so a name that merely begins with the same letters is
        // kept.
        QTest::newRow("similar prefix") << "QUORVALELAUNCHERX" << true;
        QTest::newRow("other program's variable") << "JAVA_HOME" << true;
    }

    void cleanEnvironment()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QProcessEnvironment environment;
        environment.insert(name, QStringLiteral("value"));
        // A bystander that must survive in every row, so a filter that drops too much is noticed.
        environment.insert(QStringLiteral("KEEP_ME"), QStringLiteral("1"));
        const QProcessEnvironment cleaned = JavaUtils::cleanJavaEnvironment(environment);
        QCOMPARE(cleaned.contains(name), kept);
        if (kept)
            QCOMPARE(cleaned.value(name), QStringLiteral("value"));
        QCOMPARE(cleaned.value(QStringLiteral("KEEP_ME")), QStringLiteral("1"));
    }

    void cleanProcessEnvironment()
    {
        qputenv("QUORVALELAUNCHER_JAVA_TEST", "1");
        // A variable with an empty value still counts as set and must be kept, and being empty it
        // preloads nothing.
        qputenv("LD_PRELOAD", "");
        const QProcessEnvironment cleaned = JavaUtils::cleanJavaEnvironment();
        QVERIFY(!cleaned.contains(QStringLiteral("QUORVALELAUNCHER_JAVA_TEST")));
        QVERIFY(cleaned.contains(QStringLiteral("LD_PRELOAD")));
        qunsetenv("QUORVALELAUNCHER_JAVA_TEST");
        qunsetenv("LD_PRELOAD");
    }

    // The pins are JSON text mapping a major version, written as a string key, to a path. Text
    // that is no JSON object, or has no such key, gives an empty path and no error.
    void pinnedPath_data()
    {
        QTest::addColumn<QString>("pins");
        QTest::addColumn<uint>("major");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pinned") << R"({"21":"/x"})" << 21u << "/x";
        QTest::newRow("other major") << R"({"21":"/x"})" << 17u << "";
        QTest::newRow("array") << "[]" << 21u << "";
        QTest::newRow("unparsable") << "{not json" << 21u << "";
        QTest::newRow("empty text") << "" << 21u << "";
        QTest::newRow("default") << "{}" << 8u << "";
    }

    void pinnedPath()
    {
        QFETCH(QString, pins);
        QFETCH(uint, major);
        QFETCH(QString, expected);
        FakeJavaEnvironment fake;
        fake.pins = pins;
        JavaEnvironment::Scoped scoped(&fake);
        QCOMPARE(JavaUtils::getPinnedJavaPath(major), expected);
    }

    void checkPathTakesFirstFolderHoldingTheJar()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing"));
        const QString folderNamedLikeJar = dir.filePath(QStringLiteral("odd"));
        QDir().mkpath(folderNamedLikeJar + "/RuntimeProbe.jar");
        const QString second = dir.filePath(QStringLiteral("second"));
        const QString third = dir.filePath(QStringLiteral("third"));
        QVERIFY(TestFiles::write(second + "/RuntimeProbe.jar"));
        QVERIFY(TestFiles::write(third + "/RuntimeProbe.jar"));

        FakeJavaEnvironment fake;
        // The first folder does not exist and the second holds a directory by the jar's name, so
        // both are passed over. Of the two real files the earlier one wins.
        fake.jars = { missing, folderNamedLikeJar, second, third };
        JavaEnvironment::Scoped scoped(&fake);
        QCOMPARE(JavaUtils::getJavaCheckPath(), QFileInfo(second + "/RuntimeProbe.jar").absoluteFilePath());

        // The scope refers to this object, so the new list counts from the next call on.
        fake.jars = { missing, folderNamedLikeJar };
        QVERIFY(JavaUtils::getJavaCheckPath().isEmpty());
    }
};

QTEST_GUILESS_MAIN(JavaUtilsTest)
#include "JavaUtilsTest.moc"
