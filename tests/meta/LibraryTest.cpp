/*
 * Checks how a library's coordinate text, overrides, natives map and rules turn into file names,
 * storage paths and an active flag. Much of it is table-driven: a slot ending in _data fills named
 * rows, and the slot of the same name runs once per row with a fresh Library and a Linux runtime
 * context for a given architecture. No library file is created on disk, so the checks compare
 * names and path strings. The slots share the process's current folder, which init() points at a
 * temporary one and on which the default storage paths depend.
 */
#include "RuntimeContexts.h"

#include "meta/Library.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parses a JSON array into rules in array order, which matters because the same two rules swapped
// give opposite answers in activeByRules. Text that does not parse yields an empty array, so a
// typo in a row reads as "no rules" instead of failing here.
QList<Rule> rules(const char* json)
{
    QList<Rule> out;
    for (const auto& value : QJsonDocument::fromJson(json).array())
        out.append(ruleFromJson(value.toObject()));
    return out;
}

} // namespace

class LibraryTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. If a check here
    // fails, the test function itself is skipped, so nothing runs against the folder the process
    // was started in.
    void init()
    {
        // Relative storage prefixes resolve against the current folder.
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }

    // The text has the form group:artifact:version with an optional :classifier and @extension.
    // Dots in the group become folders, then come artifact, version and the file name, with jar as
    // the default extension. So org.example:util:1.2:natives-linux@zip gives the folder
    // org/example/util/1.2 and the file util-1.2-natives-linux.zip.
    void coordinate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("path");

        QTest::newRow("plain") << "org.example:util:1.2" << true << "util-1.2.jar" << "org/example/util/1.2/util-1.2.jar";
        QTest::newRow("extension") << "org.example:util:1.2@zip" << true << "util-1.2.zip"
                                   << "org/example/util/1.2/util-1.2.zip";
        QTest::newRow("classifier") << "org.example:util:1.2:natives-linux" << true << "util-1.2-natives-linux.jar"
                                    << "org/example/util/1.2/util-1.2-natives-linux.jar";
        QTest::newRow("classifier and extension") << "org.example:util:1.2:natives-linux@zip" << true
                                                  << "util-1.2-natives-linux.zip"
                                                  << "org/example/util/1.2/util-1.2-natives-linux.zip";
        // From here on the rows are invalid and expect null strings for both name and path. The
        // first four pin the shape: three or four filled parts and no more than one @.
        QTest::newRow("two parts") << "org.example:util" << false << QString() << QString();
        QTest::newRow("five parts") << "a:b:c:d:e" << false << QString() << QString();
        QTest::newRow("empty part") << "a::c" << false << QString() << QString();
        QTest::newRow("two extensions") << "a:b:c@d@e" << false << QString() << QString();
        // Parts become folder and file names under the libraries folder.
        QTest::newRow("dot-dot artifact") << "org.example:..:1" << false << QString() << QString();
        QTest::newRow("dot-dot version") << "org.example:util:.." << false << QString() << QString();
        QTest::newRow("dot version") << "org.example:util:." << false << QString() << QString();
        // A group is written with dots, so replacing them with slashes would turn this one into
        // bare separators with no folder name between them. It has to be refused as a group, not
        // just as a path segment.
        QTest::newRow("dot-dot group") << "..:util:1" << false << QString() << QString();
        QTest::newRow("slash in group") << "org/../..:util:1" << false << QString() << QString();
        QTest::newRow("slash in version") << "g:a:1/../../x" << false << QString() << QString();
        QTest::newRow("backslash in artifact") << "g:a\\b:1" << false << QString() << QString();
        QTest::newRow("slash in classifier") << "g:a:1:x/y" << false << QString() << QString();
        QTest::newRow("slash in extension") << "g:a:1@/x" << false << QString() << QString();
        QTest::newRow("dot-dot extension") << "g:a:1@.." << false << QString() << QString();
    }

    void coordinate()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, fileName);
        QFETCH(QString, path);
        const MavenCoordinate coordinate(text);
        QCOMPARE(coordinate.valid, valid);
        QCOMPARE(coordinate.fileName(), fileName);
        // QString compares null and empty as equal, so the line above cannot tell them apart. An
        // invalid coordinate must give a null name, and this line is what checks it.
        QCOMPARE(coordinate.fileName().isNull(), !valid);
        QCOMPARE(coordinate.toPath(), path);
        // Text that cannot be read must still be written back unchanged, and rawText keeps it for
        // that purpose. For a valid coordinate rawText stays empty, so serialize() has to produce
        // the same text without it.
        QCOMPARE(coordinate.serialize(), text);
        QCOMPARE(coordinate.rawText, valid ? QString() : text);
    }

    // An override replaces the file name and keeps the folder derived from the coordinate. A name
    // with a separator, or made of dots alone, would point at another folder, so the expected path
    // is null.
    void filenameOverride_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "renamed.jar" << "org/example/util/1.2/renamed.jar";
        QTest::newRow("slash") << "../../evil.jar" << QString();
        QTest::newRow("backslash") << "..\\evil.jar" << QString();
        QTest::newRow("dot-dot") << ".." << QString();
        QTest::newRow("dot") << "." << QString();
    }

    void filenameOverride()
    {
        QFETCH(QString, override);
        QFETCH(QString, path);
        Library library(QStringLiteral("org.example:util:1.2"));
        library.filenameOverride = override;
        const RuntimeContext context = linuxWith(QStringLiteral("amd64"));
        QCOMPARE(library.storageSuffix(context), path);
        // A refused override gives an empty name as well; there is no fallback to util-1.2.jar,
        // which would hide the bad value.
        QCOMPARE(library.filename(context), path.isNull() ? QString() : override);
        QStringList jar, native, n32, n64;
        library.getApplicableFiles(context, jar, native, n32, n64, QString());
        // A refused name adds no entry at all, so the list does not receive an empty string as a
        // placeholder.
        QCOMPARE(jar.size(), path.isNull() ? 0 : 1);
    }

    // The key with the architecture is tried first: linux-x86_64 for amd64, linux-arm64 for
    // aarch64. Of these two architectures, amd64 alone falls back to the bare linux key.
    void nativeSelection_data()
    {
        QTest::addColumn<QStringList>("keys"); // platform keys of the natives map
        QTest::addColumn<QString>("arch");
        QTest::addColumn<QString>("classifier"); // null when none
        QTest::addColumn<QString>("fileName");

        const QStringList linuxOnly{QStringLiteral("linux")};
        const QStringList both{QStringLiteral("linux"), QStringLiteral("linux-x86_64")};
        const QStringList arm{QStringLiteral("linux"), QStringLiteral("linux-arm64")};
        QTest::newRow("x86_64 falls back to linux") << linuxOnly << "amd64" << "natives-linux" << "lwjgl-3.3.3-natives-linux.jar";
        // With no matching classifier filename() still returns text, with INVALID in the
        // classifier's place. Whether the library applies must therefore be asked through
        // isActive() or a null classifier, not through an empty file name.
        QTest::newRow("aarch64 has no fallback") << linuxOnly << "aarch64" << QString() << "lwjgl-3.3.3-INVALID.jar";
        QTest::newRow("classifier wins over system") << both << "amd64" << "natives-linux-x86_64"
                                                     << "lwjgl-3.3.3-natives-linux-x86_64.jar";
        QTest::newRow("aarch64 uses its classifier") << arm << "aarch64" << "natives-linux-arm64"
                                                     << "lwjgl-3.3.3-natives-linux-arm64.jar";
        QTest::newRow("x86_64 ignores arm entry") << QStringList{QStringLiteral("linux-arm64")} << "amd64" << QString()
                                                  << "lwjgl-3.3.3-INVALID.jar";
    }

    void nativeSelection()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, arch);
        QFETCH(QString, classifier);
        QFETCH(QString, fileName);
        Library library(QStringLiteral("org.lwjgl:lwjgl:3.3.3"));
        // Each value repeats its key, so the classifier that comes back shows which key was
        // picked.
        for (const QString& key : keys)
            library.nativeClassifiers.insert(key, QStringLiteral("natives-") + key);
        const RuntimeContext context = linuxWith(arch);
        QCOMPARE(library.compatibleNativeClassifier(context), classifier);
        QCOMPARE(library.compatibleNativeClassifier(context).isNull(), classifier.isNull());
        QCOMPARE(library.isActive(context), !classifier.isNull());
        QCOMPARE(library.filename(context), fileName);
        // This holds for the INVALID rows too: a library without a native for the platform still
        // has a storage path.
        QVERIFY(library.storageSuffix(context).endsWith(u'/' + fileName));
    }

    // A null result stands for "no entry for this platform". Testing with isEmpty() instead of
    // isNull() would treat an entry with empty text as missing and switch the library off.
    void emptyNativeClassifierCountsAsPresent()
    {
        Library library(QStringLiteral("g:a:1"));
        library.nativeClassifiers.insert(QStringLiteral("linux-x86_64"), QStringLiteral(""));
        const RuntimeContext context = linuxWith(QStringLiteral("amd64"));
        QVERIFY(!library.compatibleNativeClassifier(context).isNull());
        QVERIFY(library.isActive(context));
    }

    // The coordinate g:a:1 is valid by itself. The bad classifier enters later through the natives
    // map, so the refusal has to come when the path is built, not when the coordinate is parsed.
    void nativeClassifierThatLeavesItsFolder()
    {
        Library library(QStringLiteral("g:a:1"));
        library.nativeClassifiers.insert(QStringLiteral("linux"), QStringLiteral("../../../evil"));
        const RuntimeContext context = linuxWith(QStringLiteral("amd64"));
        QVERIFY(library.storageSuffix(context).isNull());
        QStringList jar, native, n32, n64;
        library.getApplicableFiles(context, jar, native, n32, n64, QString());
        QVERIFY(native.isEmpty());
    }

    // No rules means active. Otherwise the last rule that matches decides, and a library that no
    // rule matches is inactive. On amd64, "allow, disallow linux" ends at the disallow and gives
    // false; swapped, the allow comes last and gives true.
    void activeByRules_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QString>("arch");
        QTest::addColumn<bool>("active");
        QTest::newRow("no rules") << QByteArray("[]") << "aarch64" << true;
        QTest::newRow("allow then disallow linux")
            << QByteArray(R"([{"action":"allow"},{"action":"disallow","os":{"name":"linux"}}])") << "amd64" << false;
        QTest::newRow("disallow linux then allow")
            << QByteArray(R"([{"action":"disallow","os":{"name":"linux"}},{"action":"allow"}])") << "amd64" << true;
        QTest::newRow("allow osx only") << QByteArray(R"([{"action":"allow","os":{"name":"osx"}}])") << "amd64" << false;
        // A rule for bare linux does not match on aarch64, so the disallow is passed over and the
        // earlier allow stands. The next two rows show that linux-arm64 is the name that reaches
        // that platform.
        QTest::newRow("allow then disallow linux on arm")
            << QByteArray(R"([{"action":"allow"},{"action":"disallow","os":{"name":"linux"}}])") << "aarch64" << true;
        QTest::newRow("allow linux-arm64 only on arm")
            << QByteArray(R"([{"action":"allow","os":{"name":"linux-arm64"}}])") << "aarch64" << true;
        QTest::newRow("allow linux-arm64 only on x86_64")
            << QByteArray(R"([{"action":"allow","os":{"name":"linux-arm64"}}])") << "amd64" << false;
    }

    void activeByRules()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QString, arch);
        QFETCH(bool, active);
        Library library(QStringLiteral("g:a:1"));
        // The leading :: is needed because QFETCH has declared a local variable named rules, which
        // hides the helper function.
        library.rules = ::rules(rules.constData());
        QCOMPARE(library.isActive(linuxWith(arch)), active);
    }

    // The four lists are shared by the calls below. jar is emptied before the later ones so that
    // an entry left by an earlier library cannot take part in the comparison.
    void applicableFiles()
    {
        const RuntimeContext context = linuxWith(QStringLiteral("amd64"));
        // Without a storage prefix, files belong under "libraries" in the current folder, which
        // init() has set to the temporary one.
        const QString root = QDir(m_dir.path()).absoluteFilePath(QStringLiteral("libraries"));
        QStringList jar, native, n32, n64;

        Library plain(QStringLiteral("org.example:util:1.2"));
        plain.getApplicableFiles(context, jar, native, n32, n64, QString());
        QCOMPARE(jar, QStringList{root + QStringLiteral("/org/example/util/1.2/util-1.2.jar")});

        Library arch(QStringLiteral("org.example:nat:1"));
        // The ${arch} placeholder stands for the word size. One entry expands to two files,
        // natives-linux-32 and natives-linux-64, which go to n32 and n64 even though the context
        // is amd64, and the plain native list stays empty.
        arch.nativeClassifiers.insert(QStringLiteral("linux"), QStringLiteral("natives-linux-${arch}"));
        arch.getApplicableFiles(context, jar, native, n32, n64, QString());
        QVERIFY(native.isEmpty());
        QCOMPARE(n32, QStringList{root + QStringLiteral("/org/example/nat/1/nat-1-natives-linux-32.jar")});
        QCOMPARE(n64, QStringList{root + QStringLiteral("/org/example/nat/1/nat-1-natives-linux-64.jar")});

        Library local(QStringLiteral("org.example:mine:1"));
        // The "local" hint together with an override folder drops the group, artifact and version
        // folders, leaving mine-1.jar directly in that folder. Neither the folder nor the file
        // exists here, so the path comes back without them being present.
        local.hint = QStringLiteral("local");
        const QString overrideDir = m_dir.filePath(QStringLiteral("instance/libraries"));
        jar.clear();
        local.getApplicableFiles(context, jar, native, n32, n64, overrideDir);
        QCOMPARE(jar, QStringList{overrideDir + QStringLiteral("/mine-1.jar")});

        Library prefixed(QStringLiteral("org.example:util:1.2"));
        // A prefix replaces the "libraries" folder and keeps the layout below it. This one is
        // absolute, so the current folder plays no part.
        prefixed.setStoragePrefix(m_dir.filePath(QStringLiteral("jarmods")));
        jar.clear();
        prefixed.getApplicableFiles(context, jar, native, n32, n64, QString());
        QCOMPARE(jar, QStringList{m_dir.filePath(QStringLiteral("jarmods/org/example/util/1.2/util-1.2.jar"))});
    }

    // Three sources compete for the shown name. They are set from weakest to strongest, so each
    // new value has to win over the one before: coordinate, file name override, display name
    // override.
    void displayName()
    {
        const RuntimeContext context = linuxWith(QStringLiteral("amd64"));
        Library library(QStringLiteral("org.example:util:1.2"));
        QCOMPARE(library.displayName(context), QStringLiteral("util-1.2.jar"));
        library.filenameOverride = QStringLiteral("mod.jar");
        QCOMPARE(library.displayName(context), QStringLiteral("mod.jar"));
        library.displayNameOverride = QStringLiteral("My Mod");
        QCOMPARE(library.displayName(context), QStringLiteral("My Mod"));
        // The display name is a label; the file name must not follow it.
        QCOMPARE(library.filename(context), QStringLiteral("mod.jar"));
    }

private:
    // Created with the test object and removed with it, so the slots share one folder.
    QTemporaryDir m_dir;
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include below
// belongs here because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(LibraryTest)
#include "LibraryTest.moc"
