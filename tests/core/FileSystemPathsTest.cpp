/*
 * Exercises the path helpers of the FS namespace against fixed inputs and, where a helper looks at
 * the disk, against files made in a temporary folder. A slot ending in _data fills a table, and Qt
 * Test runs the slot of the same name once per row, which fetches its columns by name. Slots share
 * no members, and each QTemporaryDir is deleted when its slot returns. The process's working
 * folder is the one shared state: slots that change it put it back before comparing, because a
 * failed check returns from the slot at once.
 */
#include "support/TestFiles.h"

#include "core/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The message of a failed result; empty on success (QVERIFY2 evaluates its
// message even when the check passes).
template <typename T>
QByteArray errorOf(const std::expected<T, QString>& result)
{
    // error() may only be read when there is no value. The bytes are returned by value, so a
    // caller's constData() pointer lasts just to the end of the full expression, which is enough
    // for QVERIFY2.
    return result ? QByteArray() : result.error().toLocal8Bit();
}

}  // namespace

class FileSystemPathsTest : public QObject {
    Q_OBJECT

private slots:
    void combinePath_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        // With one side empty the other comes back untouched, so x/../y is not even cleaned; the
        // rows with two non-empty parts expect a cleaned result.
        QTest::newRow("empty first is left as is") << "" << "x/../y" << "x/../y";
        QTest::newRow("empty second is left as is") << "a/b/" << "" << "a/b/";
        QTest::newRow("dot-dot resolved") << "a/b/" << "../c" << "a/c";
        QTest::newRow("root") << "/" << "x" << "/x";
        // A leading slash in the second part does not restart the path, as it would with
        // QDir::filePath.
        QTest::newRow("absolute second is appended") << "a" << "/b" << "a/b";
        QTest::newRow("separators collapse") << "/a//" << "b///c/" << "/a/b/c";
        QTest::newRow("dot segments") << "/a/./b" << "./c" << "/a/b/c";
    }

    void combinePath()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QCOMPARE(FS::combinePath(a, b), expected);
    }

    // Further parts are applied from left to right: /a and b give /a/b, then ../c steps back out
    // of b to /a/c. An empty part in the middle changes nothing.
    void combinePathMoreParts()
    {
        QCOMPARE(FS::combinePath("/a", "b", "../c"), QString("/a/c"));
        QCOMPARE(FS::combinePath("/a", "", "c", "d.txt"), QString("/a/c/d.txt"));
    }

    void safeCombinePath_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("parent") << "/root" << "../etc" << "";
        // Two folders down and three up ends at /etc/passwd, one level above the root, so counting
        // only a leading dot-dot would miss it.
        QTest::newRow("deep parent") << "/root" << "a/b/../../../etc/passwd" << "";
        // Resolves to /root2/x, which begins with the characters of /root without lying below it.
        // A bare string prefix test would accept it; the match has to end at a separator.
        QTest::newRow("sibling with root as prefix") << "/root" << "../root2/x" << "";
        QTest::newRow("just dot-dot") << "/root" << ".." << "";
        QTest::newRow("back into root") << "/root" << "sub/../file" << "/root/file";
        // The resolved path decides, not the presence of dot-dot: /root/../root/file is /root/file
        // again and is accepted.
        QTest::newRow("leaves and comes back") << "/root" << "../root/file" << "/root/file";
        QTest::newRow("empty") << "/root" << "" << "/root";
        QTest::newRow("dot") << "/root" << "." << "/root";
        QTest::newRow("absolute stays under root") << "/root" << "/etc/passwd" << "/root/etc/passwd";
        QTest::newRow("invalid chars replaced") << "/root" << "a:b" << "/root/a-b";
        QTest::newRow("root with trailing slash") << "/root/" << "x" << "/root/x";
        QTest::newRow("root not clean") << "/base/./root" << "x" << "/base/root/x";
        QTest::newRow("relative root") << "inst" << "mods/a.jar" << "inst/mods/a.jar";
        QTest::newRow("relative root escape") << "inst" << "../x" << "";
        QTest::newRow("empty root, plain") << "" << "mods/a.jar" << "mods/a.jar";
        // Under /root an absolute path is nested below the root, but with an empty root there is
        // nothing to nest it under, so it is refused while plain relative paths pass.
        QTest::newRow("empty root, absolute") << "" << "/etc/passwd" << "";
        QTest::newRow("empty root, parent") << "" << "../x" << "";
    }

    void safeCombinePath()
    {
        QFETCH(QString, root);
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        const auto result = FS::safeCombinePath(root, relative);
        if (expected.isEmpty()) {
            // The message is built even when the check passes, and then result holds an error;
            // value_or copes with both states where value() would throw.
            QVERIFY2(!result, qPrintable(result.value_or(QString())));
            QCOMPARE(result.error(), QString("Path is outside root"));
        } else {
            QVERIFY2(result, errorOf(result).constData());
            QCOMPARE(*result, expected);
        }
    }

    void removeInvalidChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asPath");
        QTest::addColumn<QString>("asFileName");
        // The path variant keeps the slash as a separator, while the file name variant replaces
        // it; the backslash row differs in the same way.
        QTest::newRow("separators") << "a/b:c?" << "a/b-c-" << "a-b-c-";
        QTest::newRow("backslash") << "a\\b" << "a\\b" << "a-b";
        QTest::newRow("the ten") << "<>:\"|?*\r\n!" << "----------" << "----------";
        QTest::newRow("tab and controls") << QString("a\tb") + QChar(0x7f) << "a-b-" << "a-b-";
        QTest::newRow("letters outside ascii stay") << "été Ωmega" << "été Ωmega" << "été Ωmega";
        QTest::newRow("zero-width joiner") << QString("a") + QChar(0x200d) + "b" << "a-b" << "a-b";
        QTest::newRow("private use") << QString(QChar(0xe000)) << "-" << "-";
        // QString holds such a character as two surrogate units, which must be judged as one
        // character. Judged singly, each half would look unprintable, as in the lone surrogate row
        // below.
        QTest::newRow("emoji outside the basic plane stays") << QString::fromUtf8("x\xF0\x9F\x98\x80") << QString::fromUtf8("x\xF0\x9F\x98\x80")
                                                        << QString::fromUtf8("x\xF0\x9F\x98\x80");
        QTest::newRow("rocket in a jar name") << QString::fromUtf8("mods/qvl-\xF0\x9F\x9A\x80.jar")
                                              << QString::fromUtf8("mods/qvl-\xF0\x9F\x9A\x80.jar")
                                              << QString::fromUtf8("mods-qvl-\xF0\x9F\x9A\x80.jar");
        // One character, but two UTF-16 units, and each unit becomes a dash: hence two dashes
        // after the a.
        QTest::newRow("unprintable tag outside the plane") << QString::fromUtf8("a\xF3\xA0\x80\x81") << "a--" << "a--";
        QTest::newRow("lone surrogate") << QString("a") + QChar(0xd83d) << "a-" << "a-";
        QTest::newRow("empty") << "" << "" << "";
    }

    void removeInvalidChars()
    {
        QFETCH(QString, text);
        QFETCH(QString, asPath);
        QFETCH(QString, asFileName);
        QCOMPARE(FS::removeInvalidPathChars(text, '-'), asPath);
        QCOMPARE(FS::removeInvalidFilenameChars(text, '-'), asFileName);
        // Replacement is unit for unit, so the length never changes, whatever the row holds.
        QCOMPARE(FS::removeInvalidChars(text, '_', "ab").size(), text.size());
    }

    void removeInvalidCharsExtra()
    {
        QCOMPARE(FS::removeInvalidChars("a-b c", '_', " "), QString("a-b_c"));
    }

    void uniqueDirName_data()
    {
        QTest::addColumn<QStringList>("firstRoot");
        QTest::addColumn<QStringList>("secondRoot");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << QStringList{} << "My Pack" << "My Pack";
        QTest::newRow("sanitised") << QStringList{} << QStringList{} << "a:b/c" << "a-b-c";
        // My Pack is taken in the second root and My Pack(1) in the first, so a name must be free
        // in both roots at once: My Pack(2).
        QTest::newRow("clash across roots")
            << QStringList{ "My Pack(1)" } << QStringList{ "My Pack" } << "My Pack" << "My Pack(2)";
        QTest::newRow("a file counts too") << QStringList{ "file:x" } << QStringList{} << "x" << "x(1)";
        // The second root pushes n past n(1) to n(2), which the first root already holds. Checking
        // each root just once, in order, would return the taken n(2); every new candidate has to
        // be tested against all roots again.
        QTest::newRow("rescans from the first root")
            << QStringList{ "n(2)" } << QStringList{ "n", "n(1)" } << "n" << "n(3)";
    }

    void uniqueDirName()
    {
        QFETCH(QStringList, firstRoot);
        QFETCH(QStringList, secondRoot);
        QFETCH(QString, wanted);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QString first = tmp.filePath("first"), second = tmp.filePath("second");
        QDir().mkpath(first);
        QDir().mkpath(second);
        for (const auto& [root, names] : { std::pair{ first, firstRoot }, std::pair{ second, secondRoot } }) {
            for (const QString& name : names) {
                // A "file:" prefix, five characters cut off by mid(5), asks for a plain file;
                // other names become folders.
                if (name.startsWith("file:"))
                    QVERIFY(TestFiles::touch(FS::combinePath(root, name.mid(5))));
                else
                    QDir().mkpath(FS::combinePath(root, name));
            }
        }
        QCOMPARE(FS::uniqueDirName(wanted, { first, second }), expected);
    }

    void uniqueDirNameNoRoots() { QCOMPARE(FS::uniqueDirName("a?", {}), QString("a-")); }

    // With x and x(1) to x(9000) all taken the search gives up and returns an empty string, which
    // callers must check for. Freeing x(9000) makes it the answer, so 9000 is the last number
    // tried.
    void uniqueDirNameExhausted()
    {
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath("x"));
        for (int i = 1; i <= 9000; ++i)
            QDir().mkpath(tmp.filePath(QString("x(%1)").arg(i)));
        QCOMPARE(FS::uniqueDirName("x", { tmp.path() }), QString());
        QVERIFY(QDir(tmp.filePath("x(9000)")).removeRecursively());
        QCOMPARE(FS::uniqueDirName("x", { tmp.path() }), QString("x(9000)"));
    }

    void uniqueEnabledPath_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not disabled") << QStringList{ "x.jar" } << "x.jar" << "x.jar";
        QTest::newRow("no twin") << QStringList{ "x.jar.disabled" } << "x.jar.disabled" << "x.jar.disabled";
        // The enabled name x.jar is already taken, so the disabled file gets a name that will not
        // collide with it. Without that twin, the row above, the path comes back unchanged, suffix
        // included.
        QTest::newRow("twin") << QStringList{ "x.jar", "x.jar.disabled" } << "x.jar.disabled"
                              << "x.jar.duplicate";
        QTest::newRow("twin and first duplicate")
            << QStringList{ "x.jar", "x.jar.disabled", "x.jar.duplicate" } << "x.jar.disabled"
            << "x.jar.duplicate2";
        QTest::newRow("suffix is case-sensitive") << QStringList{ "x.jar", "x.jar.DISABLED" } << "x.jar.DISABLED"
                                                  << "x.jar.DISABLED";
    }

    void uniqueEnabledPath()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        for (const QString& name : present)
            QVERIFY(TestFiles::touch(tmp.filePath(name)));
        QCOMPARE(FS::uniqueEnabledPath(tmp.filePath(path)), tmp.filePath(expected));
    }

    void relativeToWorkingDir_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");  // "@" stands for the temporary folder
        QTest::newRow("inside") << "@/data/instances/x" << "instances/x";
        QTest::newRow("relative") << "instances/../icons" << "icons";
        QTest::newRow("elsewhere stays absolute") << "/elsewhere/x" << "/elsewhere/x";
        // data2 merely starts with the working folder's name, data. Cutting off a string prefix
        // would leave 2/x; the right answer climbs one level.
        QTest::newRow("plain prefix") << "@/data2/x" << "../data2/x";
    }

    void relativeToWorkingDir()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        // The temporary folder may be reached through a symbolic link, while the current folder is
        // reported resolved. Without the canonical form the two might not share a prefix.
        const QString base = QFileInfo(tmp.path()).canonicalFilePath();
        QDir().mkpath(base + "/data");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(base + "/data"));
        const QString result = FS::relativeToWorkingDir(path.replace("@", base));
        QDir::setCurrent(previous);
        QCOMPARE(result, expected);
    }

    // An existing path is returned as it is, even a file. When the path is missing, the climb
    // stops only at a folder: file.txt/below passes over file.txt and ends at the temporary
    // folder.
    void nearestExistingFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::touch(tmp.filePath("file.txt")));
        QCOMPARE(FS::nearestExistingFolder(tmp.filePath("missing/deeper")), tmp.path());
        QCOMPARE(FS::nearestExistingFolder(tmp.filePath("file.txt")), tmp.filePath("file.txt"));
        QCOMPARE(FS::nearestExistingFolder(tmp.filePath("file.txt/below")), tmp.path());
    }

    // What a save may leave beside its file, of any kind, and nothing else;
    // more entries than one read of the folder returns.
    void namesBeside_data()
    {
        // "@" stands for the temporary folder.
        QTest::addColumn<QString>("workingFolder");  // empty: left as it is
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << "" << "@/instance/x.cfg";
        QTest::newRow("relative, below the working folder") << "@" << "instance/x.cfg";
        // The path has no folder part at all, so the working folder itself must be listed.
        QTest::newRow("a bare name, in the working folder") << "@/instance" << "x.cfg";
    }
    void namesBeside()
    {
        QFETCH(QString, workingFolder);
        QFETCH(QString, path);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("instance");
        QStringList expected{ "x.cfg.lock", "x.cfg.lock.rmlock", "x.cfg.QwErTy", "x.cfg.backup" };
        for (int i = 0; i < 600; ++i)
            expected << QString("x.cfg.copy-%1-under-a-name-long-enough-to-fill-reads").arg(i);
        for (const QString& name : std::as_const(expected))
            QVERIFY(TestFiles::touch(folder + "/" + name));
        QVERIFY(QDir().mkpath(folder + "/x.cfg.folder"));
        // The link dangles until the loop below creates x.cfg; links and folders are expected in
        // the list just like files.
        QVERIFY(QFile::link(folder + "/x.cfg", folder + "/x.cfg.link"));
        expected << "x.cfg.folder" << "x.cfg.link";
        // Near misses that must stay out: the file itself, a longer name without the dot after
        // x.cfg, one with a leading dot, and two with another stem.
        for (const char* other : { "x.cfg", "x.cfgold", ".x.cfg.QwErTy", "y.cfg.lock", "x.cf.lock" })
            QVERIFY(TestFiles::touch(folder + "/" + other));

        const QString previous = QDir::currentPath();
        if (!workingFolder.isEmpty())
            QVERIFY(QDir::setCurrent(workingFolder.replace("@", tmp.path())));
        path.replace("@", tmp.path());
        // Must run before the working folder is restored, since the relative rows resolve against
        // it.
        QStringList names = FS::namesBeside(path);
        QDir::setCurrent(previous);
        // The order of the listing is not promised, so both lists are sorted before comparing.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    // A missing folder and a parent that is really a file both give an empty list.
    void namesBesideAMissingFolder()
    {
        QTemporaryDir tmp;
        QCOMPARE(FS::namesBeside(tmp.filePath("missing/x.cfg")), QStringList());
        QVERIFY(TestFiles::touch(tmp.filePath("file")));
        QCOMPARE(FS::namesBeside(tmp.filePath("file/x.cfg")), QStringList());
    }

    void ensurePaths()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::touch(tmp.filePath("file")));
        // Anything already at the path counts as success: the file is neither replaced nor
        // reported, so true does not prove that a folder is there.
        QVERIFY(FS::ensureFolderPathExists(tmp.filePath("file")));
        QVERIFY(QFileInfo(tmp.filePath("file")).isFile());

        QVERIFY(FS::ensureFolderPathExists(tmp.filePath("a/b/c")));
        QVERIFY(QFileInfo(tmp.filePath("a/b/c")).isDir());
        // The QFileInfo overload creates the whole path, r included, not just its parent.
        QVERIFY(FS::ensureFolderPathExists(QFileInfo(tmp.filePath("q/r"))));
        QVERIFY(QFileInfo(tmp.filePath("q/r")).isDir());

        // Only the parent folders x/y are made; the last component is left for the caller to
        // create.
        QVERIFY(FS::ensureFilePathExists(tmp.filePath("x/y/z.txt")));
        QVERIFY(QFileInfo(tmp.filePath("x/y")).isDir());
        QVERIFY(!QFileInfo::exists(tmp.filePath("x/y/z.txt")));
        // Fails because file is a regular file and cannot hold z.txt.
        QVERIFY(!FS::ensureFilePathExists(tmp.filePath("file/z.txt")));
    }

    void javaPathChars()
    {
        // An exclamation mark is what Java's jar URLs use to end the archive's path; a space is
        // accepted.
        QVERIFY(FS::hasProblematicJavaPathChars(QDir("/a/b!c")));
        QVERIFY(!FS::hasProblematicJavaPathChars(QDir("/a/b c")));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after the class because Q_OBJECT is used in a .cpp.
QTEST_GUILESS_MAIN(FileSystemPathsTest)
#include "FileSystemPathsTest.moc"
