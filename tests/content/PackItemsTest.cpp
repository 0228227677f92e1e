/*
 * Tests single pack items without a folder model: format text and validity, filtering, sorting,
 * and how pictures are fitted, cached and reloaded. Format and description are set directly on the
 * item, so those tests need no file; the reload tests write real zips, since a lost picture is
 * read from the pack again. Pictures live in the global pixmap cache and not in the item, which is
 * why tests may clear or shrink that cache and init() restores its limit before each one.
 */
#include "ContentFixtures.h"

#include "content/DataPack.h"
#include "content/DataPackUtils.h"
#include "content/PixmapCache.h"
#include "content/ResourcePack.h"
#include "content/ShaderPack.h"
#include "content/TexturePack.h"
#include "content/TexturePackUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Fixture::file;
using Format = DataPack::Format;

namespace {

// The description is constant, so only the format number differs between packs.
QByteArray packItemsMcmeta(int format)
{
    return QStringLiteral(R"({"pack":{"pack_format":%1,"description":"d"}})").arg(format).toUtf8();
}

// The default path need not exist: the item is built from the path alone. A ResourcePack is
// returned as a DataPack, so calls through the pointer also show which format table the derived
// class picks.
std::unique_ptr<DataPack> makePack(const QString& kind, const QString& path = QStringLiteral("/nowhere/p.zip"))
{
    if (kind == "resource")
        return std::make_unique<ResourcePack>(QFileInfo(path));
    return std::make_unique<DataPack>(QFileInfo(path));
}

// Gives the test the pack's cache key.
struct ProbedPack : DataPack {
    using DataPack::DataPack;
    // The key is otherwise out of reach for a test, and only with it can the old and the new cache
    // entry be told apart.
    QPixmapCache::Key key() const { return m_image_entry.key; }
};

}  // namespace

class PackItemsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    PixmapCache m_cache;
    int m_case = 0;

    // Puts a running number before the name, such as "1-evict.zip", so data rows that use the same
    // name do not share a file.
    QString path(const QString& name) { return m_tmp.filePath(QStringLiteral("%1-%2").arg(++m_case).arg(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        PixmapCache::install(&m_cache);
    }
    void cleanupTestCase() { PixmapCache::install(nullptr); }
    // Runs before each test function and each data row. It undoes the 1 KB limit of
    // refusedImageIsNotReloaded(), which would otherwise keep later tests from storing pictures.
    void init() { QPixmapCache::setCacheLimit(10240); }

    void packFormatText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("format");
        QTest::addColumn<Format>("min");
        QTest::addColumn<Format>("max");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Stands for a range end that is not set.
        const Format none{0, 0};
        QTest::newRow("data 15") << "data" << 15 << none << none << "15 (1.20 - 1.20.1)" << true;
        // A format with a single version still shows it twice, as first and last.
        QTest::newRow("data 9") << "data" << 9 << none << none << "9 (1.18.2 - 1.18.2)" << true;
        // Formats without a table entry show the bare number. They count as valid: the pack stated
        // a format, even if the table does not know it.
        QTest::newRow("data 3 unknown") << "data" << 3 << none << none << "3" << true;
        QTest::newRow("data 0 nothing") << "data" << 0 << none << none << "Unrecognized" << false;
        QTest::newRow("resource 10 gap") << "resource" << 10 << none << none << "10" << true;
        QTest::newRow("resource 4") << "resource" << 4 << none << none << "4 (1.13 - 1.14.4)" << true;
        QTest::newRow("resource 34") << "resource" << 34 << none << none << "34 (1.21 - 1.21.1)" << true;
        QTest::newRow("data 34") << "data" << 34 << none << none << "34 (24w10a - 24w10a)" << true;
        QTest::newRow("negative") << "data" << -2 << none << none << "-2" << true;
        // A range takes the first version of its lower end and the last version of its upper end.
        // The minor number is shown only if it is not 0, hence 94.1 but plain 100.
        QTest::newRow("range minor") << "data" << 0 << Format{94, 1} << Format{100, 0}
                                     << "[94.1 - 100] (1.21.11-pre4 - 26.1-snap11)" << true;
        QTest::newRow("range") << "data" << 0 << Format{82, 0} << Format{88, 0} << "[82 - 88] (25w31a - 1.21.10)"
                               << true;
        // The upper end lies past the last table entry, 100, so there is no version to show. The
        // pack remains valid because the range itself is set.
        QTest::newRow("range past table") << "data" << 0 << Format{82, 0} << Format{101, 0} << "Unrecognized" << true;
        // A lower end with major 0 counts as not set, whatever its minor number is.
        QTest::newRow("min major 0") << "data" << 0 << Format{0, 5} << Format{88, 0} << "Unrecognized" << false;
        // The range is used for the text only when the single format is 0.
        QTest::newRow("format wins over range") << "data" << 48 << Format{82, 0} << Format{88, 0}
                                                << "48 (1.21 - 1.21.1)" << true;
    }
    void packFormatText()
    {
        QFETCH(QString, kind);
        QFETCH(int, format);
        QFETCH(Format, min);
        QFETCH(Format, max);
        auto pack = makePack(kind);
        // A new pack has neither a format nor a range, so it starts out invalid and unrecognized.
        QVERIFY(!pack->valid());
        QCOMPARE(pack->packFormatText(), QStringLiteral("Unrecognized"));
        pack->setPackFormat(format, min, max);
        QTEST(pack->packFormatText(), "text");
        QTEST(pack->valid(), "valid");
    }

    void filterFindsTableVersions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("format");
        QTest::addColumn<Format>("min");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // The patterns are anchored at both ends, so they match only if each version is tested as
        // a text of its own. Against "15 (1.20 - 1.20.1)" as a whole they would fail.
        QTest::newRow("last version of the format") << "data" << 15 << Format{} << "^1\\.20\\.1$" << true;
        QTest::newRow("first version of the format") << "data" << 15 << Format{} << "^1\\.20$" << true;
        QTest::newRow("other version") << "data" << 15 << Format{} << "^1\\.19$" << false;
        QTest::newRow("data table") << "data" << 34 << Format{} << "^24w10a$" << true;
        // Resource format 34 is 1.21 to 1.21.1; 24w10a belongs to the data table.
        QTest::newRow("resource table") << "resource" << 34 << Format{} << "^24w10a$" << false;
        QTest::newRow("format number") << "data" << 15 << Format{} << "^15$" << true;
        // Format 48 alone covers 1.21 to 1.21.1. The match comes from the lower end, 82, whose
        // first version is 25w31a, although the upper end is not set.
        QTest::newRow("range versions too") << "data" << 48 << Format{82, 0} << "^25w31a$" << true;
        QTest::newRow("description") << "data" << 15 << Format{} << "^Desc" << true;
        QTest::newRow("file name") << "data" << 15 << Format{} << "^p\\.zip$" << true;
    }
    void filterFindsTableVersions()
    {
        QFETCH(QString, kind);
        QFETCH(int, format);
        QFETCH(Format, min);
        QFETCH(QString, pattern);
        auto pack = makePack(kind);
        pack->setPackFormat(format, min, {0, 0});
        pack->setDescription("Description");
        QTEST(pack->applyFilter(QRegularExpression(pattern)), "matches");
    }

    void compareByPackFormat()
    {
        // The names run against the formats: b.zip has the lower format and a.zip the higher one.
        // Sorting by format and by name must therefore give opposite results.
        DataPack low{QFileInfo("/x/b.zip")};
        DataPack high{QFileInfo("/x/a.zip")};
        low.setPackFormat(4, {}, {});
        high.setPackFormat(100, {}, {});
        QCOMPARE(low.compare(high, ResourceSortKey::PACK_FORMAT), -1);
        QCOMPARE(high.compare(low, ResourceSortKey::PACK_FORMAT), 1);
        QCOMPARE(low.compare(low, ResourceSortKey::PACK_FORMAT), 0);
        // Other keys are the base item's.
        QVERIFY(low.compare(high, ResourceSortKey::FILE_NAME) > 0);
    }

    void imageIsStoredFitted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("served");
        // Small pictures are scaled up to the 64 by 64 box for storage and down again for the size
        // asked.
        QTest::newRow("data small") << "data" << QSize(16, 16) << QSize(64, 64) << QSize(32, 32);
        // The shape is kept: 128 by 64 fits the 64 box as 64 by 32, and the 32 box as 32 by 16.
        QTest::newRow("data wide") << "data" << QSize(128, 64) << QSize(64, 32) << QSize(32, 16);
        QTest::newRow("texture small") << "texture" << QSize(16, 16) << QSize(64, 64) << QSize(32, 32);
        QTest::newRow("texture wide") << "texture" << QSize(128, 64) << QSize(64, 32) << QSize(32, 16);
    }
    void imageIsStoredFitted()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, source);
        QImage image(source, QImage::Format_ARGB32);
        image.fill(Qt::red);
        DataPack data{QFileInfo("/x/p.zip")};
        TexturePack texture{QFileInfo("/x/p.zip")};
        // DataPack and TexturePack are separate classes with the same image() call, so the lambda
        // picks the object that belongs to the row.
        auto serve = [&](QSize size) { return kind == "data" ? data.image(size) : texture.image(size); };
        QVERIFY(serve({32, 32}).isNull());
        if (kind == "data")
            data.setImage(image);
        else
            texture.setImage(image);
        // A size of 0 by 0 asks for the picture as stored, without scaling.
        QTEST(serve({0, 0}).size(), "stored");
        QTEST(serve({32, 32}).size(), "served");
    }

    void secondImageReplacesTheEntry()
    {
        ProbedPack pack{QFileInfo("/x/p.zip")};
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        pack.setImage(image);
        // A copy of the key, since the next setImage() replaces the one in the pack.
        const QPixmapCache::Key first = pack.key();
        QPixmap found;
        QVERIFY(PixmapCache::find(first, &found));
        pack.setImage(image);
        QVERIFY(pack.key() != first);
        // The old entry must be removed, not just forgotten, or each new picture would leave an
        // unreachable one in the cache.
        QVERIFY(!PixmapCache::find(first, &found));
        QVERIFY(PixmapCache::find(pack.key(), &found));
    }

    void evictedImageIsReloadedOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("data") << "data";
        QTest::newRow("resource") << "resource";
        QTest::newRow("texture") << "texture";
    }
    void evictedImageIsReloadedOnce()
    {
        QFETCH(QString, kind);
        const QString zip = path("evict.zip");
        const QByteArray png = ContentFixtures::image("PNG", {128, 64});
        if (kind == "texture") {
            QVERIFY(Fixture::write(zip, {file("pack.txt", "old pack"), file("pack.png", png)}));
        } else {
            QVERIFY(Fixture::write(zip, {file("pack.mcmeta", packItemsMcmeta(15)), file("pack.png", png)}));
        }
        DataPack data{QFileInfo(zip)};
        ResourcePack resource{QFileInfo(zip)};
        TexturePack texture{QFileInfo(zip)};
        // In the texture row this points at the resource pack, but neither loading nor serving
        // uses it there.
        DataPack* pack = kind == "data" ? &data : &resource;
        if (kind == "texture")
            TexturePackUtils::loadPackImage(&texture);
        else
            DataPackUtils::loadPackImage(pack);
        auto serve = [&] { return kind == "texture" ? texture.image({32, 32}) : pack->image({32, 32}); };
        QCOMPARE(serve().size(), QSize(32, 16));

        // Emptying the cache stands in for an eviction: the pack still has its key, but the key
        // finds nothing.
        QPixmapCache::clear();
        // The text has to equal the logged line exactly, odd spelling included. Resource packs log
        // as "Data Pack" too, and the name is the file name without its last suffix.
        const QString line = QStringLiteral("%1 \"%2\" Had it's image evicted from the cache. reloading...")
                                 .arg(kind == "texture" ? "Texture Pack" : "Data Pack", QFileInfo(zip).completeBaseName());
        // Announced once for the calls that follow. If no reload took place, the missing message
        // would fail the test.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        QCOMPARE(serve().size(), QSize(32, 16));
        // Served from the cache again: no second reload.
        QCOMPARE(serve().size(), QSize(32, 16));

        // Evicted with the pack gone: one reload attempt, then a null picture.
        QPixmapCache::clear();
        QVERIFY(QFile::remove(zip));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        // The text of the warning does not matter here, only that reading the removed pack ends in
        // one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        QVERIFY(serve().isNull());
    }

    void refusedImageIsNotReloaded()
    {
        const QString zip = path("refused.zip");
        QVERIFY(Fixture::write(zip, {file("pack.mcmeta", packItemsMcmeta(15)), file("pack.png", ContentFixtures::image())}));
        DataPack pack{QFileInfo(zip)};
        // The limit is in kilobytes. A stored picture of 64 by 64 pixels at 4 bytes each takes 16
        // KB, so it cannot be kept.
        QPixmapCache::setCacheLimit(1);
        QTest::ignoreMessage(QtWarningMsg, "Could not insert a image cache entry! Ignoring it.");
        DataPackUtils::loadPackImage(&pack);
        // Nothing was stored, so a miss is no eviction: no debug line, no reload.
        QTest::failOnWarning(QRegularExpression("evicted"));
        QVERIFY(pack.image({32, 32}).isNull());
    }

    void neverStoredImageTouchesNoFile()
    {
        // Neither file is ever created, and no picture was set, so a null picture is the answer
        // without an attempt to load one.
        TexturePack texture{QFileInfo(path("missing.zip"))};
        DataPack data{QFileInfo(path("missing.zip"))};
        QVERIFY(texture.image({32, 32}).isNull());
        QVERIFY(data.image({0, 0}).isNull());
    }

    void texturePackValidity()
    {
        TexturePack pack{QFileInfo("/x/t.zip")};
        QVERIFY(!pack.valid());
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::green);
        pack.setImage(image);
        // A picture alone does not make a texture pack valid; the description decides.
        pack.setDescription(QString());
        QVERIFY(!pack.valid());
        pack.setDescription("An old pack");
        QVERIFY(pack.valid());
        QCOMPARE(pack.description(), QStringLiteral("An old pack"));
    }

    void shaderPackState()
    {
        ShaderPack pack{QFileInfo("/x/s.zip")};
        // Pins the numeric values: a new pack has 1, and VALID is 0. Using the state as a plain
        // condition would therefore give the opposite answer.
        QCOMPARE(int(pack.packFormat()), 1);
        QVERIFY(!pack.valid());
        pack.setPackFormat(ShaderPackState::VALID);
        QCOMPARE(int(pack.packFormat()), 0);
        QVERIFY(pack.valid());
    }
};

QTEST_MAIN(PackItemsTest)
#include "PackItemsTest.moc"
