/*
 * Checks where the launcher keeps its data and how a command line argument becomes a URL to
 * import. Both depend on what lies on disk, so the tests build small temporary folders, call the
 * function once and compare the result. No GUI is needed.
 */
#include "application/DataFolder.h"
#include "application/ImportUrl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class DataFolderTest : public QObject {
    Q_OBJECT
private slots:
    void precedence_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("userData");
        QTest::addColumn<bool>("portableTxt");
        QTest::addColumn<QString>("expected");  // "root", "root/UserData", "default" or literal
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("portable");

        // With every source present the command line is taken; the rows below take sources away
        // one at a time to show which comes next.
        QTest::newRow("--dir wins over everything") << "cli" << "env" << true << true << "cli" << "Command line" << false;
        // The path is handed on as given, not made absolute.
        QTest::newRow("--dir '.' stays '.'") << "." << QString() << false << false << "." << "Command line" << false;
        QTest::newRow("environment over portable") << QString() << "env" << true << true << "env" << "System environment" << false;
        // Portable is true just for the two choices found in the root folder itself.
        QTest::newRow("UserData over portable.txt") << QString() << QString() << true << true << "root/UserData"
                                                    << "Portable user data path" << true;
        QTest::newRow("portable.txt") << QString() << QString() << false << true << "root" << "Portable data path" << true;
        QTest::newRow("per-user default") << QString() << QString() << false << false << "default" << "Persistent data path" << false;
    }
    void precedence()
    {
        QFETCH(QString, dir);
        QFETCH(QString, environment);
        QFETCH(bool, userData);
        QFETCH(bool, portableTxt);
        QFETCH(QString, expected);
        QFETCH(QString, source);
        QFETCH(bool, portable);

        QTemporaryDir root;
        if (userData)
            QVERIFY(QDir(root.path()).mkdir("UserData"));
        if (portableTxt) {
            QFile marker(root.filePath("portable.txt"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        // Never created: the per-user folder is chosen by its path, whether it exists or not.
        const QString perUser = root.filePath("elsewhere/QuorvaleLauncher");
        const DataFolderChoice choice = chooseDataFolder({ dir, environment, perUser, root.path() });

        // The temporary folder is unknown when the rows are built, so they use words for it.
        // "root/UserData" becomes the real path here, while "cli", "env" and "." stay as they are.
        QString wanted = expected;
        if (expected == "root")
            wanted = root.path();
        else if (expected == "root/UserData")
            wanted = root.filePath("UserData");
        else if (expected == "default")
            wanted = perUser;
        QCOMPARE(choice.path, wanted);
        QCOMPARE(choice.source, source);
        QCOMPARE(choice.portable, portable);
    }

    void userDataMustBeAFolder()
    {
        QTemporaryDir root;
        QFile file(root.filePath("UserData"));
        // Opening for writing creates a plain file of that name. It must not count as a portable
        // folder, so the choice falls through to the per-user path.
        QVERIFY(file.open(QIODevice::WriteOnly));
        const DataFolderChoice choice = chooseDataFolder({ {}, {}, "/per/user", root.path() });
        QCOMPARE(choice.source, "Persistent data path");
    }

    void environmentName() { QCOMPARE(dataDirEnvironmentName(), "QUORVALELAUNCHER_DATA_DIR"); }

    void perUserUnderSnap()
    {
        qputenv("SNAP", "");
        qputenv("SNAP_USER_COMMON", "/snap/common/here");
        QCOMPARE(perUserDataFolder(), "/snap/common/here");
        // Both go before the next calls, which must see a process outside Snap.
        qunsetenv("SNAP");
        qunsetenv("SNAP_USER_COMMON");
        QVERIFY(perUserDataFolder().endsWith("/QuorvaleLauncher"));
        QVERIFY(QDir::isAbsolutePath(perUserDataFolder()));
    }

    void importUrls_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");  // "%1" is the temporary folder
        QTest::newRow("relative existing file") << "pack.zip" << "file://%1/pack.zip";
        QTest::newRow("existing folder") << "folder" << "file://%1/folder";
        QTest::newRow("web address") << "https://example.org/p.zip" << "https://example.org/p.zip";
        // No file of this name lies in the working folder, so it is read as a host and gets http.
        QTest::newRow("bare host") << "example.org" << "http://example.org";
        QTest::newRow("own link scheme") << "quorvale-launcher://oauth?code=1" << "quorvale-launcher://oauth?code=1";
        // An absolute path gives a file URL even though nothing is there.
        QTest::newRow("missing file read as input") << "/no/such/file.zip" << "file:///no/such/file.zip";
    }
    void importUrls()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QFile(dir.filePath("pack.zip")).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir("folder");
        const QString before = QDir::currentPath();
        // Relative arguments are looked up in the working folder. It is set back before the
        // comparison, which leaves the function on failure, and before the temporary folder is
        // removed.
        QDir::setCurrent(dir.path());
        const QUrl url = importUrlFromArgument(argument);
        QDir::setCurrent(before);
        // Puts the folder in place of %1; the web rows have no %1 and stay unchanged.
        QCOMPARE(url.toString(), expected.arg(dir.path()));
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "DataFolderTest.moc"
