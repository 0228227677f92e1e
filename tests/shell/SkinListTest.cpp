/*
 * Exercises SkinModel, which loads one skin file, and SkinList, the item model over a folder of
 * them, against real files in temporary folders. A typical test makes images with writeSkin(),
 * builds a SkinList on the folder, and checks the result through the model's roles and on disk.
 * Pictures arrive from a worker, so tests that need them wait on isReading() with QTRY_VERIFY,
 * which runs the event loop; checks placed before that wait see the list as it was built. Failures
 * are brought about by FullDisk, FailingTrash and a damaged index.
 */
#include "shell/SkinList.h"

#include "core/KeptFiles.h"
#include "core/TrashPortal.h"
#include "instances/InstanceServices.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Paints an opaque gradient over at most the top left 64 by 64 pixels and leaves the rest
// transparent. The format is passed to save() explicitly, so it wins over the file's suffix. The
// path is returned so that a call can sit inside installSkin().
QString writeSkin(const QString& path, QSize size, const char* format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < qMin(size.height(), 64); ++y)
        for (int x = 0; x < qMin(size.width(), 64); ++x)
            image.setPixelColor(x, y, QColor(x * 4, y * 4, 128));
    image.save(path, format);
    return path;
}

// A PNG header claiming an enormous image, with no pixel data behind it.
QByteArray hugeHeader()
{
    // Explicit lengths are given where the bytes include zeros, which would otherwise end the
    // string early.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    const quint32 side = 30000;
    // Width, then height, each with the highest byte first: 30000 is 0x7530, so the four bytes are
    // 00 00 75 30. With the five bytes after the loop this makes the 13 (0x0d) announced as the
    // chunk's length.
    for (int i = 0; i < 2; ++i)
        ihdr.append(char(side >> 24)).append(char(side >> 16)).append(char(side >> 8)).append(char(side));
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    png.append(QByteArray("\x00\x00\x00\x0d", 4)).append(ihdr).append(QByteArray(4, '\0'));
    return png;
}

// Refuses every file, so the callers' handling of a failed trash can be tested. It takes effect
// while a TrashPortal::Scoped holds it.
struct FailingTrash : TrashPortal {
    std::expected<quint32, QString> trashFile(int) override { return std::unexpected(QStringLiteral("no trash here")); }
};

}  // namespace

class SkinListTest : public QObject {
    Q_OBJECT
private slots:
    void legacySkinIsConverted()
    {
        QTemporaryDir dir;
        QImage legacy(64, 32, QImage::Format_ARGB32);
        legacy.fill(Qt::transparent);
        // Right arm: outer side red, front green, inner side blue, back white.
        legacy.setPixelColor(40, 25, Qt::red);
        // Each colour sits in the first column of its four pixel wide face, 9 rows below the
        // block's top at y 16.
        legacy.setPixelColor(44, 25, Qt::green);
        legacy.setPixelColor(48, 25, Qt::blue);
        legacy.setPixelColor(52, 25, Qt::white);
        const QString path = dir.filePath("old.png");
        QVERIFY(legacy.save(path));
        SkinModel skin(path);
        QVERIFY(skin.isValid());
        QCOMPARE(skin.image().size(), QSize(64, 64));
        // Left arm block at (32, 48): outer side (x 40..44) from the right's outer side, mirrored.
        QCOMPARE(skin.image().pixelColor(43, 57), QColor(Qt::red));
        // Mirroring turns a face's first column into its last, and y becomes 48 + 9 = 57. Green at
        // x 44 starts the right arm's front, so it lands at 39, the end of the left front
        // (36..39). Blue goes from 48 to 35 and white from 52 to 47 in the same way.
        QCOMPARE(skin.image().pixelColor(39, 57), QColor(Qt::green));
        QCOMPARE(skin.image().pixelColor(35, 57), QColor(Qt::blue));
        QCOMPARE(skin.image().pixelColor(47, 57), QColor(Qt::white));
        QCOMPARE(skin.previewImage().size(), QSize(128, 256));
    }

    void validity_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("valid");
        QTest::newRow("64x64") << "64x64" << true;
        QTest::newRow("64x32") << "64x32" << true;
        QTest::newRow("128x128") << "128x128" << false;
        // The content decides, not the suffix: JPEG data under a .png name is accepted.
        QTest::newRow("JPEG named .png") << "jpeg" << true;
        QTest::newRow("30000x30000 header") << "huge" << false;
        QTest::newRow("not an image") << "text" << false;
    }
    void validity()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.png");
        if (kind == "64x64")
            writeSkin(path, { 64, 64 });
        else if (kind == "64x32")
            writeSkin(path, { 64, 32 });
        else if (kind == "128x128")
            writeSkin(path, { 128, 128 });
        else if (kind == "jpeg")
            writeSkin(path, { 64, 64 }, "JPEG");
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == "huge" ? hugeHeader() : QByteArray("hello"));
        }
        SkinModel skin(path);
        QTEST(skin.isValid(), "valid");
        // These checks run for the invalid files too: the model starts as CLASSIC, can be changed,
        // and the name comes from the path, whether or not the image could be used.
        QCOMPARE(skin.getModelString(), QString("CLASSIC"));
        skin.setModel(1);
        QCOMPARE(skin.getModelString(), QString("SLIM"));
        QCOMPARE(skin.name(), QString("s"));
    }

    // The rows are there at once, each picture blank until a worker has read
    // its file; the pictures then are those the files give.
    void picturesAreReadOnAWorker_data()
    {
        QTest::addColumn<QSize>("oddSize");
        QTest::newRow("skin") << QSize(64, 64);
        QTest::newRow("legacy skin") << QSize(64, 32);
        QTest::newRow("not a skin") << QSize(128, 128);
    }
    void picturesAreReadOnAWorker()
    {
        QFETCH(QSize, oddSize);
        QTemporaryDir dir;
        for (int i = 0; i < 40; ++i)
            writeSkin(dir.filePath(QString("s%1.png").arg(i, 2, 10, QChar('0'))), { 64, 64 });
        writeSkin(dir.filePath("odd.png"), oddSize);
        SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.path(), nullptr);
        // Follows the model's signals and fails the test if they break the rules of
        // QAbstractItemModel. Declared after the list, it is destroyed before it.
        QAbstractItemModelTester tester(&list);
        // The 40 skins s00 to s39 and the odd one. A file that turns out not to be a skin still
        // has its row.
        QCOMPARE(list.rowCount(), 41);
        QVERIFY(list.isReading());
        // Size and format have to match the model's blank picture, as QImage's comparison takes
        // both into account.
        QImage blank(128, 256, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        for (int row = 0; row < list.rowCount(); ++row)
            QCOMPARE(list.index(row).data(Qt::DecorationRole).value<QImage>(), blank);
        // Asked for by name, a skin is read there and then.
        const int asked = list.getSkinIndex("s07");
        QVERIFY(list.skin("s07")->isValid());
        // Compared before the event loop has run, so the picture can't be one the worker delivered
        // later.
        QCOMPARE(list.index(asked).data(Qt::DecorationRole).value<QImage>(), SkinModel(dir.filePath("s07.png")).previewImage());
        QTRY_VERIFY(!list.isReading());
        // "odd" sorts before "s00". The loop below goes by each row's name, so it doesn't depend
        // on the order.
        QCOMPARE(list.index(0).data(Qt::DisplayRole).toString(), QString("odd"));
        for (int row = 0; row < list.rowCount(); ++row) {
            const QString name = list.index(row).data(Qt::DisplayRole).toString();
            QCOMPARE(list.index(row).data(Qt::DecorationRole).value<QImage>(), SkinModel(dir.filePath(name + ".png")).previewImage());
        }
    }

    // A listing again keeps the pictures of files unchanged since, and reads the others.
    void refreshReadsOnlyChangedFiles()
    {
        QTemporaryDir dir;
        writeSkin(dir.filePath("a.png"), { 64, 64 });
        writeSkin(dir.filePath("b.png"), { 64, 64 });
        SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.path(), nullptr);
        QTRY_VERIFY(!list.isReading());
        // Taken only after the reading has ended; earlier it could be the blank picture, and the
        // comparison after refresh() would prove nothing.
        const QImage a = list.index(0).data(Qt::DecorationRole).value<QImage>();
        QImage red(64, 64, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath("b.png")));
        // Whatever the clock's grain, the file's time shows the change.
        QFile b(dir.filePath("b.png"));
        // The file has to be open for setFileTime(), and ReadWrite opens it without emptying it,
        // as WriteOnly would.
        QVERIFY(b.open(QIODevice::ReadWrite));
        QVERIFY(b.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        b.close();
        list.refresh();
        // Checked before the event loop runs again: an unchanged file's picture is there straight
        // after refresh(), with no blank in between.
        QCOMPARE(list.index(0).data(Qt::DecorationRole).value<QImage>(), a);
        QTRY_VERIFY(!list.isReading());
        QCOMPARE(list.index(1).data(Qt::DecorationRole).value<QImage>(), SkinModel(dir.filePath("b.png")).previewImage());
        // Both files began with the same gradient, so a picture of b that differs from a's must
        // come from the new red image.
        QVERIFY(list.index(1).data(Qt::DecorationRole).value<QImage>() != a);
    }

    // A skin renamed before the worker came to it still gets its picture.
    void renameBeforeReadKeepsThePicture()
    {
        QTemporaryDir dir;
        writeSkin(dir.filePath("a.png"), { 64, 64 });
        SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.path(), nullptr);
        // The test depends on this: once the reading is over, the rename would no longer come
        // between the listing and the picture.
        QVERIFY(list.isReading());
        QVERIFY(list.rename("a", "b"));
        QTRY_VERIFY(!list.isReading());
        QCOMPARE(list.index(list.getSkinIndex("b")).data(Qt::DecorationRole).value<QImage>(),
                 SkinModel(dir.filePath("b.png")).previewImage());
    }

    void listAndIndex()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("skins");
        {
            SkinList list({ .instances = InstanceServices::get() }, nullptr, folder, nullptr);
            QAbstractItemModelTester tester(&list);
            // The folder did not exist before; building the list creates it.
            QVERIFY(QFileInfo(folder).isDir());
            // installSkin() answers in text: QString() when the skin was installed, otherwise the
            // reason it was not. The refused files below add no row, so the count stays at 1.
            QCOMPARE(list.installSkin(writeSkin(dir.filePath("alex.png"), { 64, 64 })), QString());
            QCOMPARE(list.installSkin(writeSkin(dir.filePath("big.png"), { 128, 128 })),
                     QString("Skin images must be 64x64 or 64x32 pixel PNG files."));
            QCOMPARE(list.installSkin(""), QString("Path is empty."));
            QCOMPARE(list.installSkin(dir.filePath("none.png")), QString("File doesn't exist."));
            QCOMPARE(list.installSkin(dir.path()), QString("Not a file."));
            QCOMPARE(list.rowCount(), 1);
            QCOMPARE(list.index(0).data(Qt::UserRole).toString(), QString("alex"));
            QCOMPARE(list.index(0).data(Qt::DisplayRole).toString(), QString("alex"));
            list.skin("alex")->setModel(1);
            // The cape and address are plain assignments with no save call after them. The block
            // then ends the list, and by that time they have to be in the index for the second
            // list to find.
            list.skin("alex")->capeId = "cape-1";
            list.skin("alex")->url = "http://t/alex.png";
        }
        // The index keeps model, cape and address.
        const QJsonArray skins = QJsonDocument::fromJson([&] {
                                     QFile f(folder + "/index.json");
                                     f.open(QIODevice::ReadOnly);
                                     return f.readAll();
                                 }())
                                     .object()["skins"]
                                     .toArray();
        QCOMPARE(skins.size(), 1);
        SkinList again({ .instances = InstanceServices::get() }, nullptr, folder, nullptr);
        QCOMPARE(again.skin("alex")->model(), SkinModel::Model::SLIM);
        QCOMPARE(again.skin("alex")->capeId, QString("cape-1"));
        QCOMPARE(again.skin("alex")->url, QString("http://t/alex.png"));
    }

    // A skin imported under the name of one already there replaces it only
    // when the new file is whole: a copy that finds no room keeps the old.
    void failedImportKeepsTheSkinOfThatName()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("skins");
        SkinList list({ .instances = InstanceServices::get() }, nullptr, folder, nullptr);
        QCOMPARE(list.installSkin(writeSkin(dir.filePath("alex.png"), { 64, 64 })), QString());
        const QByteArray old = TestFiles::read(folder + "/alex.png");
        QVERIFY(!old.isEmpty());
        // The installed name comes from the source file's name, so a second alex.png needs a
        // folder of its own.
        QDir().mkpath(dir.filePath("new"));
        QImage noise(64, 64, QImage::Format_ARGB32);
        // Noise hardly compresses, which keeps the PNG above the 4096 bytes that FullDisk is
        // given; a smaller file might fit and the copy succeed. The fixed seed gives the same
        // image on each run, and the unsigned arithmetic wraps by definition. The alpha bits are
        // added to the pixel only, not to the seed.
        quint32 seed = 11;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                noise.setPixel(x, y, (seed = seed * 1103515245u + 12345u) | 0xff000000u);
        const QString replacement = dir.filePath("new/alex.png");
        QVERIFY(noise.save(replacement, "PNG"));
        QVERIFY(QFileInfo(replacement).size() > 4096);
        QString outcome;
        {
            // The block ends the shortage before the folder is examined and the import is tried
            // again.
            FullDisk full(4096);
            QVERIFY(full.active());
            outcome = list.installSkin(replacement);
        }
        QCOMPARE(outcome, QString("Unable to copy file"));
        QCOMPARE(TestFiles::read(folder + "/alex.png"), old);
        // The pattern also catches a partial copy left beside the skin under a longer name, such
        // as alex.png with something appended.
        QCOMPARE(QDir(folder).entryList({ "alex.png*" }, QDir::Files | QDir::Hidden), QStringList{ "alex.png" });
        // With room, the same import replaces it.
        QCOMPARE(list.installSkin(replacement), QString());
        QCOMPARE(TestFiles::read(folder + "/alex.png"), TestFiles::read(replacement));
    }

    // An index that cannot be read is moved aside before the save writes a
    // fresh one, and the window is told.
    void unreadableIndexIsKeptAside()
    {
        // Set up before the list is built, so that what the list reports about its index is
        // collected here.
        KeptFiles kept;
        KeptFiles::Scoped keptScope(&kept);
        QTemporaryDir dir;
        writeSkin(dir.filePath("alex.png"), { 64, 64 });
        // Cut off inside the first skin's object, with no closing brackets, hence the "ends early"
        // message expected below.
        const QByteArray damaged = R"({"skins": [{"name": "alex", "model": "SLIM", "capeId": "cape-1")";
        QVERIFY(TestFiles::write(dir.filePath("index.json"), damaged));
        {
            SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.path(), nullptr);
            // The rows come from the image files, so the skin is listed even though its index
            // entry is lost.
            QCOMPARE(list.rowCount(), 1);
        }
        QCOMPARE(kept.all().size(), 1);
        const KeptFile told = kept.all().first();
        QCOMPARE(told.path, dir.filePath("index.json"));
        QVERIFY2(told.what.startsWith("It ends early"), qPrintable(told.what));
        QCOMPARE(TestFiles::read(told.keptAs), damaged);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("plain") << "steve" << true;
        QTest::newRow("separator") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("another skin's name") << "other" << false;
    }
    void rename()
    {
        QFETCH(QString, to);
        QTemporaryDir dir;
        writeSkin(dir.filePath("alex.png"), { 64, 64 });
        writeSkin(dir.filePath("other.png"), { 64, 64 });
        SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.path(), nullptr);
        const int row = list.getSkinIndex("alex");
        QVERIFY(row >= 0);
        // Renames the way a view's editor does, through setData() with EditRole, whose result
        // tells whether the name was accepted.
        const bool done = list.setData(list.index(row), to, Qt::EditRole);
        QTEST(done, "renamed");
        QCOMPARE(QFileInfo::exists(dir.filePath("alex.png")), !done);
        QVERIFY(QFileInfo::exists(dir.filePath("other.png")));
        if (done)
            QVERIFY(QFileInfo::exists(dir.filePath(to + ".png")));
        // Two files remain either way: a rename leaves no copy behind, and a refused one doesn't
        // overwrite other.png.
        QCOMPARE(QDir(dir.path()).entryList({ "*.png" }).size(), 2);
    }

    void dropsInstallOnlyLocalFiles()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.filePath("skins"), nullptr);
        const QString local = writeSkin(elsewhere.filePath("drop.png"), { 64, 64 });
        // The link points at a good skin, so it can only be passed over for being a link. Were it
        // followed, a second row would appear.
        QFile::link(local, elsewhere.filePath("link.png"));
        QMimeData data;
        // A remote address, a folder, a link and a plain file: only the last is installed, and the
        // drop as a whole still counts as handled.
        data.setUrls({ QUrl("http://127.0.0.1:1/remote.png"), QUrl::fromLocalFile(elsewhere.path()),
                       QUrl::fromLocalFile(elsewhere.filePath("link.png")), QUrl::fromLocalFile(local) });
        QVERIFY(list.dropMimeData(&data, Qt::CopyAction, -1, -1, {}));
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.index(0).data(Qt::UserRole).toString(), QString("drop"));
    }

    void deleteFallsBackWhenTrashFails()
    {
        QTemporaryDir dir;
        writeSkin(dir.filePath("alex.png"), { 64, 64 });
        SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.path(), nullptr);
        FailingTrash trash;
        // Declared after the trash it points to, so it is undone first, while that object still
        // exists.
        TrashPortal::Scoped scoped(&trash);
        // With true the skin goes to the trash, and a refusal leaves the file in place and returns
        // false. The fallback is the caller's: a second call with false deletes it outright.
        QVERIFY(!list.deleteSkin("alex", true));
        QVERIFY(QFileInfo::exists(dir.filePath("alex.png")));
        QVERIFY(list.deleteSkin("alex", false));
        QVERIFY(!QFileInfo::exists(dir.filePath("alex.png")));
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(!list.deleteSkin("missing", false));
    }

    // Moved on a worker; a trash that refuses the file has it deleted.
    void trashSkinFallsBackToDelete()
    {
        QTemporaryDir dir;
        writeSkin(dir.filePath("alex.png"), { 64, 64 });
        SkinList list({ .instances = InstanceServices::get() }, nullptr, dir.path(), nullptr);
        QAbstractItemModelTester tester(&list);
        FailingTrash trash;
        TrashPortal::Scoped scoped(&trash);
        // An unknown name gives no task at all, so callers have to test the pointer before using
        // it.
        QVERIFY(!list.trashSkin("missing"));
        auto task = list.trashSkin("alex");
        QVERIFY(task);
        // Unlike deleteSkin(), the task does the fallback itself: one call is enough, and by the
        // time it has finished both the file and its row are gone.
        QTRY_VERIFY(task->isFinished());
        QVERIFY(!QFileInfo::exists(dir.filePath("alex.png")));
        QCOMPARE(list.rowCount(), 0);
    }
};

QTEST_MAIN(SkinListTest)
#include "SkinListTest.moc"
