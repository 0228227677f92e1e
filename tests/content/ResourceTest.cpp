/*
 * Checks on real files and hand-built metadata how Resource and Mod read their state from a path,
 * rename and delete files, sort, filter and report issues. Qt Test runs the private slots one by
 * one on a single ResourceTest object, feeding a slot from its _data twin, row by row, where there
 * is one. The slots share one temporary directory, so those that touch the disk work under their
 * own subfolder and do not depend on each other's files.
 */
#include "content/Mod.h"
#include "content/Resource.h"
#include "platforms/Packwiz.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Slug and name get the same text, so a test can predict both the sort name and the index file
// name from one argument. Without the second argument the list of game versions is empty, which
// gameVersionIssue() relies on.
std::shared_ptr<Packwiz::V1::Mod> metadata(const QString& name, const QStringList& gameVersions = {})
{
    auto record = std::make_shared<Packwiz::V1::Mod>();
    record->slug = name;
    record->name = name;
    record->projectId = QStringLiteral("p");
    record->versionNumber = QStringLiteral("2.0");
    record->mcVersions = gameVersions;
    return record;
}

}  // namespace

class ResourceTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Only joins the name to the temporary directory and creates nothing. facts() and modFacts()
    // make no parent folder before writing, so they count on TestFiles::write to do it.
    QString path(const QString& name) const { return m_tmp.filePath(name); }

private slots:
    void facts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<ResourceLayout>("layout");
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("disabled jar") << "Foo.jar.disabled" << false << ResourceLayout::ZIPFILE << "Foo" << false;
        // Suffixes match case-sensitively: "Foo.JAR" is a plain single file and keeps its full
        // name, while "Foo.jar.disabled" loses both suffixes and becomes "Foo".
        QTest::newRow("capital suffix") << "Foo.JAR" << false << ResourceLayout::SINGLEFILE << "Foo.JAR" << true;
        QTest::newRow("litemod") << "Foo.litemod" << false << ResourceLayout::LITEMOD << "Foo" << true;
        QTest::newRow("nilmod") << "Foo.nilmod" << false << ResourceLayout::ZIPFILE << "Foo" << true;
        QTest::newRow("disabled zip") << "a.zip.disabled" << false << ResourceLayout::ZIPFILE << "a" << false;
        // The ".disabled" suffix has meaning for files only; a folder keeps it in its name and
        // counts as enabled.
        QTest::newRow("disabled folder") << "Pack.disabled" << true << ResourceLayout::FOLDER << "Pack.disabled" << true;
        // facts() skips writing this name, so the path does not exist: the base name stays empty,
        // yet enabled() is true.
        QTest::newRow("missing") << "gone.jar" << false << ResourceLayout::UNKNOWN << "" << true;
    }
    void facts()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(ResourceLayout, layout);
        QFETCH(QString, baseName);
        QFETCH(bool, enabled);
        const QString target = path("facts/" + name);
        if (folder)
            QDir().mkpath(target);
        else if (name != "gone.jar")
            TestFiles::write(target, "x");
        // Braces matter here: with parentheses the line would declare a function taking a
        // QFileInfo named target.
        const Resource item{QFileInfo(target)};
        QCOMPARE(item.type(), layout);
        QCOMPARE(item.name(), baseName);
        QCOMPARE(item.enabled(), enabled);
        // The id is the whole file name, including ".disabled", and is set even for the missing
        // file whose name() is empty.
        QCOMPARE(item.internal_id(), name);
        QCOMPARE(Mod{QFileInfo(target)}.enabled(), enabled);
    }

    void folderSize()
    {
        QDir().mkpath(path("one"));
        TestFiles::write(path("one/a"), "x");
        // The folder now holds two entries, but the expected text is "1 item", so hidden files
        // must stay out of the count.
        TestFiles::write(path("one/.hidden"), "x");
        QCOMPARE(Resource{QFileInfo(path("one"))}.sizeText(), QStringLiteral("1 item"));
        QDir().mkpath(path("none"));
        QCOMPARE(Resource{QFileInfo(path("none"))}.sizeText(), QStringLiteral("0 items"));
        QVERIFY(!Resource{QFileInfo(path("one"))}.hasOtherHardLinks());
    }

    void disableBesideTwins()
    {
        QDir().mkpath(path("twins"));
        // Each file contains its own name, so a later read reveals whether a rename has
        // overwritten it.
        for (const char* name : {"x.jar", "x.jar.disabled", "x.jar.duplicate"})
            TestFiles::write(path(QStringLiteral("twins/%1").arg(name)), name);
        Resource item{QFileInfo(path("twins/x.jar"))};
        QVERIFY(item.enable(EnableAction::DISABLE));
        // "x.jar.disabled" and "x.jar.duplicate" are both taken, so the rename moves on to the
        // first free numbered name.
        QCOMPARE(item.fileinfo().fileName(), QStringLiteral("x.jar.duplicate2"));
        // The new name lacks the ".disabled" suffix, so this state cannot be derived from the path
        // alone.
        QVERIFY(!item.enabled());
        QCOMPARE(TestFiles::read(path("twins/x.jar.disabled")), QByteArray("x.jar.disabled"));
        // Its path has no ".disabled": it cannot be enabled again.
        QVERIFY(!item.enable(EnableAction::TOGGLE));
    }

    void enableBesideEnabledFails()
    {
        QDir().mkpath(path("clash"));
        TestFiles::write(path("clash/x.jar"), "enabled");
        TestFiles::write(path("clash/x.jar.disabled"), "disabled");
        Resource item{QFileInfo(path("clash/x.jar.disabled"))};
        // The target name "x.jar" is occupied. Enabling must fail and leave both files as they
        // were, with no fallback name as in disabling.
        QVERIFY(!item.enable(EnableAction::ENABLE));
        QCOMPARE(TestFiles::read(path("clash/x.jar")), QByteArray("enabled"));
        QCOMPARE(TestFiles::read(path("clash/x.jar.disabled")), QByteArray("disabled"));
        QVERIFY(!item.enable(EnableAction::DISABLE));  // already disabled
    }

    void folderNeverToggles()
    {
        QDir().mkpath(path("packdir"));
        Resource item{QFileInfo(path("packdir"))};
        QVERIFY(!item.enable(EnableAction::TOGGLE));
    }

    void nameOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("the article") << "The Mod" << "Mod" << 0;
        QTest::newRow("teh article") << "teh mod" << "Mod" << 0;
        // An article is dropped only as a whole word. Cutting "The" from "Theory" would leave
        // "ory" and give 0 instead of 1.
        QTest::newRow("theory keeps its letters") << "Theory" << "ory" << 1;
        // With no word after it the article stays, and "the" sorts after "Mod"; stripped to an
        // empty name it would sort first.
        QTest::newRow("the alone") << "the" << "Mod" << 1;
    }
    void nameOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        Resource left;
        Resource right;
        left.setMetadata(metadata(a));
        right.setMetadata(metadata(b));
        const int c = left.compare(right, ResourceSortKey::NAME);
        // Only the sign of the result is compared, so its magnitude is free to change.
        QCOMPARE(c > 0 ? 1 : (c < 0 ? -1 : 0), sign);
    }

    void sizeOrderPutsFoldersFirst()
    {
        QDir().mkpath(path("sizes/dir"));
        TestFiles::write(path("sizes/file"), "x");
        const Resource folder{QFileInfo(path("sizes/dir"))};
        const Resource file{QFileInfo(path("sizes/file"))};
        QCOMPARE(folder.compare(file, ResourceSortKey::SIZE), -1);
        QCOMPARE(file.compare(folder, ResourceSortKey::SIZE), 1);
        QCOMPARE(file.compare(folder, ResourceSortKey::REQUIRES), 0);  // both enabled
    }

    void gameVersionIssue()
    {
        Resource item;
        item.checkGameVersion("1.21.11");
        QVERIFY(!item.hasIssues());
        item.setMetadata(metadata("m"));
        item.checkGameVersion("1.21.11");
        QVERIFY(!item.hasIssues());  // an empty list never gives the issue
        item.setMetadata(metadata("m", {"1.20.1"}));
        // An empty game version does not switch the check off: it is not in the list {"1.20.1"},
        // so the issue appears.
        item.checkGameVersion(QString());
        QCOMPARE(item.issueTexts(), QStringList{"Not marked as compatible with the instance's game version."});
    }

    void statusMovesOnlyFromNoMetadata()
    {
        Resource item;
        item.setStatus(ResourceStatus::NOT_INSTALLED);
        // Attaching metadata raises the status to INSTALLED only from NO_METADATA; a status set
        // explicitly to something else survives.
        item.setMetadata(metadata("m"));
        QCOMPARE(item.status(), ResourceStatus::NOT_INSTALLED);
        item.setStatus(ResourceStatus::NO_METADATA);
        item.setMetadata(metadata("m"));
        QCOMPARE(item.status(), ResourceStatus::INSTALLED);
    }

    void deleteGoneFileStillRemovesMetadata()
    {
        QDir().mkpath(path("del/.index"));
        TestFiles::write(path("del/.index/m.pw.toml"), "x");
        // "m.jar" is never written. Deletion must still succeed and remove the index entry, found
        // through the metadata's "m" as "m.pw.toml".
        Resource item{QFileInfo(path("del/m.jar"))};
        item.setMetadata(metadata("m"));
        QVERIFY(item.deleteFromDisk(QDir(path("del/.index")), false));
        QVERIFY(!QFileInfo::exists(path("del/.index/m.pw.toml")));
        QCOMPARE(item.type(), ResourceLayout::UNKNOWN);
    }

    void modFacts()
    {
        // Neither name counts as disabled: the suffix must be lower case and must come last.
        TestFiles::write(path("mods/example.jar.DISABLED"), "x");
        TestFiles::write(path("mods/example.disabled.jar"), "x");
        QVERIFY(Mod{QFileInfo(path("mods/example.jar.DISABLED"))}.enabled());
        QVERIFY(Mod{QFileInfo(path("mods/example.disabled.jar"))}.enabled());

        Mod mod{QFileInfo(path("mods/example.disabled.jar"))};
        ModDetails details;
        details.name = "Shown";
        details.homeUrl = "https://home";
        mod.setDetails(details);
        QVERIFY(!mod.valid());
        // The details carry no id, so it falls back to the file name without ".jar"; the inner
        // ".disabled" remains.
        QCOMPARE(mod.modId(), QStringLiteral("example.disabled"));
        QCOMPARE(mod.name(), QStringLiteral("Shown"));
        QCOMPARE(mod.side(), QStringLiteral("both"));
        QCOMPARE(mod.releaseType(), QStringLiteral("Unknown"));
        QVERIFY(mod.loaders().isEmpty());
        QCOMPARE(mod.homepage(), QStringLiteral("https://home"));
        mod.setMetadata(metadata("m"));
        QVERIFY(mod.version().isEmpty());  // the details' version, not the metadata's
        // Once metadata is attached, its project page takes precedence over the homeUrl from the
        // details.
        QVERIFY(mod.homepage().startsWith("https://modrinth.com/"));
    }

    void mcVersionsOrder_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("shorter first") << QStringList{"1.20.1"} << QStringList{"1.20.1", "1.20.2"} << -1;
        // Version parts compare as numbers: 10 is above 9, whereas a text comparison would put
        // "1.20.10" first.
        QTest::newRow("numeric") << QStringList{"1.20.10"} << QStringList{"1.20.9"} << 1;
        QTest::newRow("blanks") << QStringList{" 1.20 "} << QStringList{"1.20"} << 0;
        QTest::newRow("empty") << QStringList{} << QStringList{} << 0;
    }
    void mcVersionsOrder()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(int, sign);
        Mod left;
        Mod right;
        // The names differ on purpose: the rows expecting 0 show that equal version lists are not
        // separated by name.
        left.setMetadata(metadata("a", a));
        right.setMetadata(metadata("b", b));
        const int c = left.compare(right, ResourceSortKey::MC_VERSIONS);
        QCOMPARE(c > 0 ? 1 : (c < 0 ? -1 : 0), sign);
    }

    void modFilter()
    {
        Mod mod;
        ModDetails details;
        details.authors = {"Jane Doe"};
        mod.setDetails(details);
        // This mod has no file and no name, so the match can only come from the authors.
        QVERIFY(mod.applyFilter(QRegularExpression("Jane")));
        QVERIFY(!mod.applyFilter(QRegularExpression("nobody")));
    }
};

QTEST_MAIN(ResourceTest)
#include "ResourceTest.moc"
