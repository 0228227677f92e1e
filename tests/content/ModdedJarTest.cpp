#include "../core/archives/ArchiveFixtures.h"
#include "content/Mod.h"
#include "content/ModdedJar.h"
#include "core/archives/ArchiveReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ModdedJarTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    QString path(const QString& name) const { return m_tmp.filePath(name); }

    QMap<QString, QByteArray> contents(const QString& jar)
    {
        QMap<QString, QByteArray> found;
        VRKZip::ArchiveReader reader(jar);
        auto walked = reader.parse([&](VRKZip::ArchiveReader::File* f) -> std::expected<void, QString> {
            if (found.contains(f->filename()))
                return std::unexpected(QStringLiteral("duplicate ") + f->filename());
            found.insert(f->filename(), f->readAll().value_or("?"));
            return {};
        });
        if (!walked)
            found.insert("ERROR", walked.error().toUtf8());
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Fixture::write(path("minecraft.jar"), {Fixture::file("META-INF/MANIFEST.MF", "sig"),
                                                       Fixture::file("a/b.class", "vanilla"),
                                                       Fixture::file("c.class", "vanilla c")}));
        QVERIFY(Fixture::write(path("first.jar"), {Fixture::file("a/B.class", "first"), Fixture::file("x.class", "first x")}));
        QVERIFY(Fixture::write(path("second.zip"), {Fixture::file("a/B.class", "second"), Fixture::file("a/b.class", "second"),
                                                    Fixture::file("META-INF/mod.txt", "kept")}));
        Fixture::writeFile(path("Foo.class"), "single");
        QDir(path(".")).mkpath("extra/x");
        Fixture::writeFile(path("extra/x/y.txt"), "folder");
        Fixture::writeFile(path("off.jar.disabled"), "not a zip");
        Fixture::writeFile(path("old.litemod"), "lite");
    }

    void resourceReads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("jar") << "first.jar" << int(ResourceLayout::ZIPFILE) << true;
        QTest::newRow("disabled jar") << "off.jar.disabled" << int(ResourceLayout::ZIPFILE) << false;
        QTest::newRow("folder") << "extra" << int(ResourceLayout::FOLDER) << true;
        QTest::newRow("litemod") << "old.litemod" << int(ResourceLayout::LITEMOD) << true;
        QTest::newRow("single") << "Foo.class" << int(ResourceLayout::SINGLEFILE) << true;
    }
    void resourceReads()
    {
        QFETCH(QString, file);
        QFETCH(int, layout);
        QFETCH(bool, enabled);
        Mod mod{QFileInfo(path(file))};
        QCOMPARE(int(mod.type()), layout);
        QCOMPARE(mod.enabled(), enabled);
        QCOMPARE(mod.fileinfo().fileName(), file);
    }

    void laterModsWin()
    {
        Mod first{QFileInfo(path("first.jar"))}, second{QFileInfo(path("second.zip"))}, single{QFileInfo(path("Foo.class"))},
            folder{QFileInfo(path("extra"))}, off{QFileInfo(path("off.jar.disabled"))};
        const QString out = path("modded.jar");
        auto built = VRKZip::createModdedJar(path("minecraft.jar"), out, {&first, &off, &second, &single, &folder});
        QVERIFY2(built.has_value(), qPrintable(built ? QString() : built.error()));
        const QMap<QString, QByteArray> expected{
            {"a/B.class", "second"},   {"a/b.class", "second"},     {"x.class", "first x"}, {"META-INF/mod.txt", "kept"},
            {"Foo.class", "single"},   {"extra/x/y.txt", "folder"}, {"c.class", "vanilla c"}};
        QCOMPARE(contents(out), expected);
    }

    void emptyListCopiesJarWithoutSignatures()
    {
        const QString out = path("plain.jar");
        QVERIFY(VRKZip::createModdedJar(path("minecraft.jar"), out, QList<Mod*>{}).has_value());
        QCOMPARE(contents(out), (QMap<QString, QByteArray>{{"a/b.class", "vanilla"}, {"c.class", "vanilla c"}}));
    }

    void failuresLeaveNoJar_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("error");
        QTest::newRow("litemod") << "old.litemod" << "Failed to add unknown mod type old.litemod to the jar.";
        QTest::newRow("broken zip") << "broken.jar" << "Failed to add broken.jar to the jar: Failed to open archive file";
    }
    void failuresLeaveNoJar()
    {
        QFETCH(QString, bad);
        QFETCH(QString, error);
        Fixture::writeFile(path("broken.jar"), "not an archive at all");
        Mod first{QFileInfo(path("first.jar"))}, broken{QFileInfo(path(bad))}, second{QFileInfo(path("second.zip"))};
        const QString out = path("failed.jar");
        auto built = VRKZip::createModdedJar(path("minecraft.jar"), out, {&first, &broken, &second});
        QVERIFY(!built.has_value());
        QVERIFY2(built.error().startsWith(error), qPrintable(built ? QString() : built.error()));
        QVERIFY(!QFileInfo::exists(out));
    }
};

QTEST_GUILESS_MAIN(ModdedJarTest)
#include "ModdedJarTest.moc"
