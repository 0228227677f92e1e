/*
 * Drops a freshly written pack zip on the resource pack model and then on the data pack model of
 * one instance, and checks the copied file, the format text and the icon. The drop only begins the
 * work: the model must already be watching its folder, and the test waits until the new row has
 * been parsed before reading it.
 */
#include "game/GameFixtures.h"

#include "content/DataPackFolderModel.h"
#include "content/PixmapCache.h"
#include "content/ResourcePackFolderModel.h"
#include "core/archives/ArchiveWriter.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// A game instance's resource pack and data pack lists: a pack zip dropped on
// each model is copied in and shows with its format text and picture.
class PackListsEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Installed by address in initTestCase() and taken out again in cleanupTestCase(), so the
    // global pointer is cleared before this member is destroyed.
    PixmapCache m_cache;

    bool writePack(const QString& path, int format)
    {
        // Twice as wide as high, so the icon check can tell scaling that keeps the proportions
        // from a forced square.
        QImage image(128, 64, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        VRKZip::ArchiveWriter writer(path);
        // Order matters: the folder must exist before the writer opens its file. The first failure
        // skips the rest and returns false.
        return QDir().mkpath(QFileInfo(path).path()) && writer.open()
            && writer.addFile("pack.mcmeta",
                              QStringLiteral(R"({"pack":{"pack_format":%1,"description":"Dropped"}})").arg(format).toUtf8())
            && writer.addFile("pack.png", png) && writer.close();
    }

    static bool drop(ResourceFolderModel* model, const QString& path)
    {
        QMimeData mime;
        // Row and column -1 with an invalid parent are Qt's way of saying that the drop was on the
        // view itself, not on an item.
        mime.setUrls({QUrl::fromLocalFile(path)});
        return model->dropMimeData(&mime, Qt::CopyAction, -1, -1, {});
    }

    static bool waitForParsedRow(ResourceFolderModel* model)
    {
        // The row count is tested first, so at(0) is reached only when there is a row. A row can
        // be listed before its parsing is done, hence the other two conditions.
        return QTest::qWaitFor(
            [&] { return model->rowCount() == 1 && !model->hasOutstandingParseTasks() && model->at(0)->valid(); },
            20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PixmapCache::install(&m_cache);
    }
    void cleanupTestCase() { PixmapCache::install(nullptr); }

    void droppedPacksShowTheirFormatAndImage()
    {
        auto global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        const QString folder = game_fixtures::makeInstanceFolder(m_dir.filePath("instances"), "inst",
                                                                 game_fixtures::componentFile({}));
        auto instance = game_fixtures::makeInstance(global.get(), folder);
        // Set before dataPackList() is first asked for below.
        instance->settings()->set("GlobalDataPacksEnabled", true);

        struct Case {
            ResourceFolderModel* model;
            int format;
            QString text;
        };
        const QList<Case> cases = {
            {instance->resourcePackList(), 34, "34 (1.21 - 1.21.1)"},
            {instance->dataPackList(), 15, "15 (1.20 - 1.20.1)"},
        };
        for (const Case& c : cases) {
            QVERIFY(c.model);
            // Lives for one pass of the loop and is made before the drop, so it checks the model's
            // signals while the row is inserted.
            QAbstractItemModelTester tester(c.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            // Must come before the drop, as the new row is found by the folder watch.
            QVERIFY(c.model->startWatching());
            const QString source = m_dir.filePath(QStringLiteral("download/%1.zip").arg(c.model->id()));
            QVERIFY(writePack(source, c.format));
            QVERIFY(drop(c.model, source));
            // The copy runs on a worker; the watched folder lists it once in place.
            QVERIFY2(waitForParsedRow(c.model), qPrintable(c.model->id()));
            QVERIFY(QFileInfo::exists(c.model->dir().filePath(QFileInfo(source).fileName())));
            // Column 3 shows the pack format followed by its game versions.
            QCOMPARE(c.model->data(c.model->index(0, 3)).toString(), c.text);
            const auto icons = c.model->statusIcons(0);
            QVERIFY(!icons.isEmpty());
            // The 128 by 64 picture is scaled down by four to 32 by 16.
            QCOMPARE(icons.first().icon.availableSizes().value(0), QSize(32, 16));
            c.model->stopWatching();
        }
    }
};

QTEST_MAIN(PackListsEndToEndTest)
#include "PackListsEndToEndTest.moc"
