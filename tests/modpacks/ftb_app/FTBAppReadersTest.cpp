/*
 * Tests the readers for the FTB App's files on disk: instance.json, version.json, the logo and
 * folder images, and settings.json with the instances location. The helpers at the top build JSON
 * and picture bytes, write() puts them under m_dir, and a test then calls a reader on that folder
 * and compares the result. cleanup() empties the folder and restores the home folder function
 * after each row, since the tests share both and left-over files would change which source a
 * reader picks.
 */
#include "modpacks/ftb_app/FTBAppReaders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The result of save() is not checked: without a writer for the format the returned bytes are
// empty. The GIF row of logos_data() takes this into account by asking for the supported writers.
QByteArray image(const char* format, QSize size = QSize(16, 16), QColor colour = Qt::darkRed)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// Creates the parent folders first, so tests can name nested paths such as pack/.ftbapp/logo at
// once. A failed QVERIFY marks the test as failed but returns only from this function; the caller
// goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A complete instance.json in which only modLoader varies. brokenInstances() starts from it and
// removes or replaces one key.
QJsonObject instanceObject(const QString& modLoader)
{
    return { { "uuid", "u-1" },     { "id", 42 },         { "versionId", 7 },
             { "name", "All the Mods" }, { "version", "1.3" }, { "mcVersion", "1.21.11" },
             { "jvmArgs", "-Xmx4G" }, { "totalPlayTime", 1999 }, { "modLoader", modLoader } };
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// Gives the shape of version.json: an object whose targets array holds pairs of name and version.
// An entry without a version has to be written by hand, as target() sets both.
QByteArray targets(const QJsonArray& array)
{
    return json({ { "targets", array } });
}

QJsonObject target(const QString& name, const QString& version)
{
    return { { "name", name }, { "version", version } };
}

}  // namespace

// The FTB App instance, version, logo and settings readers on folders the
// tests write.
class FTBAppReadersTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private slots:
    void cleanup()
    {
        // homeFolder() returns a reference to a replaceable function. settingsFiles() stores a
        // lambda there that captures this, so it must not stay behind for later tests or outlive
        // the object.
        FTBImportAPP::homeFolder() = [] { return QDir::homePath(); };
        // This removes the temporary directory itself too. It is made again under the same path,
        // because m_dir lives as long as the test object.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void modLoaders_data()
    {
        QTest::addColumn<QString>("modLoader");
        QTest::addColumn<bool>("hasVersionFile");
        QTest::addColumn<int>("loader");  // -1: not set
        QTest::addColumn<QString>("loaderVersion");
        // The text is split at the dashes and the second part alone becomes the version: 1.20.1 is
        // kept and 47.2.0 is dropped.
        QTest::newRow("forge, second part only") << "forge-1.20.1-47.2.0" << true << int(ModPlatform::Forge) << "1.20.1";
        QTest::newRow("Fabric lower-cased") << "Fabric-0.16.9" << true << int(ModPlatform::Fabric) << "0.16.9";
        // A name with a version sets the loader even when the name is no loader, and the value is
        // then 0. The table therefore needs -1 to say that nothing is set.
        QTest::newRow("vanilla-1.0 is no loader, still set") << "vanilla-1.0" << true << 0 << "1.0";
        // Without a dash there is no version to take, so version.json decides, and its quilt
        // target gives both loader and version.
        QTest::newRow("vanilla asks the version file") << "vanilla" << true << int(ModPlatform::Quilt) << "0.27.1";
        QTest::newRow("empty asks the version file") << "" << true << int(ModPlatform::Quilt) << "0.27.1";
        // A missing version.json is no error for readInstance(): the pack is still read, just
        // without a loader.
        QTest::newRow("empty without version file") << "" << false << -1 << "";
    }

    void modLoaders()
    {
        QFETCH(QString, modLoader);
        QFETCH(bool, hasVersionFile);
        write(path("pack/instance.json"), json(instanceObject(modLoader)));
        // The minecraft target comes first and has to be passed over on the way to quilt.
        if (hasVersionFile)
            write(path("pack/version.json"),
                  targets({ target("minecraft", "1.21.11"), target("quilt", "0.27.1") }));
        const auto pack = FTBImportAPP::readInstance(path("pack"));
        QVERIFY2(pack.has_value(), qPrintable(pack ? QString() : pack.error()));
        QFETCH(int, loader);
        QCOMPARE(pack->loaderType.has_value(), loader >= 0);
        // An empty optional must not be dereferenced, so the value is compared only in rows that
        // expect one.
        if (loader >= 0)
            QCOMPARE(int(*pack->loaderType), loader);
        QTEST(pack->loaderVersion, "loaderVersion");
        QCOMPARE(pack->path, path("pack"));
        QCOMPARE(pack->uuid, "u-1");
        QCOMPARE(pack->id, 42);
        QCOMPARE(pack->versionId, 7);
        QCOMPARE(pack->version, "1.3");
        QCOMPARE(pack->mcVersion, "1.21.11");
        QCOMPARE(pack->totalPlayTime, 1999);
        QCOMPARE(pack->jvmArgs.toString(), "-Xmx4G");
    }

    void versionFiles_data()
    {
        QTest::addColumn<QByteArray>("inFtbapp");
        QTest::addColumn<QByteArray>("inFolder");
        QTest::addColumn<QString>("outcome");  // loader:version, "unset" or "error"
        QTest::newRow("first loader wins") << targets({ target("minecraft", "1.21.11"), target("fabric", "0.16.9"),
                                                        target("forge", "47.2.0") })
                                           << QByteArray() << "16:0.16.9";
        // Names in version.json have to match in case, unlike the modLoader text, where
        // Fabric-0.16.9 is accepted.
        QTest::newRow("Fabric is compared exactly") << targets({ target("Fabric", "0.16.9") }) << QByteArray() << "unset";
        // The minecraft entry lacks a version, so the read fails before the valid fabric entry is
        // reached.
        QTest::newRow("missing version before the loader")
            << targets({ QJsonObject{ { "name", "minecraft" } }, target("fabric", "0.16.9") }) << QByteArray() << "error";
        // Both files name a loader and the one in .ftbapp is used. The file in the pack folder
        // counts when that one is absent, as in the next row.
        QTest::newRow(".ftbapp wins") << targets({ target("neoforge", "21.1.1") })
                                      << targets({ target("forge", "47.2.0") }) << "1:21.1.1";
        QTest::newRow("folder file") << QByteArray() << targets({ target("forge", "47.2.0") }) << "2:47.2.0";
        QTest::newRow("none") << QByteArray() << QByteArray() << "error";
        QTest::newRow("not json") << QByteArray("{") << QByteArray() << "error";
    }

    void versionFiles()
    {
        QFETCH(QByteArray, inFtbapp);
        QFETCH(QByteArray, inFolder);
        QFETCH(QString, outcome);
        QDir().mkpath(path("pack"));
        // Empty bytes mean that the file is not written at all, which is a different case from a
        // file with bad content.
        if (!inFtbapp.isEmpty())
            write(path("pack/.ftbapp/version.json"), inFtbapp);
        if (!inFolder.isEmpty())
            write(path("pack/version.json"), inFolder);
        std::optional<ModPlatform::ModLoaderType> loader;
        // A start value that no file contains shows whether the reader wrote to version. Both
        // outputs have to stay as they were on an error and when no loader is listed.
        QString version = "untouched";
        const auto read = FTBImportAPP::readVersionFile(path("pack"), loader, version);
        if (outcome == "error") {
            QVERIFY(!read);
            QVERIFY(!loader);
            QCOMPARE(version, "untouched");
        } else if (outcome == "unset") {
            QVERIFY(read);
            QVERIFY(!loader);
            QCOMPARE(version, "untouched");
        } else {
            QVERIFY(read);
            QVERIFY(loader);
            // Joins the loader's number and the version in the table's form, for example 16:0.16.9
            // for fabric.
            QCOMPARE(QString::number(int(*loader)) + ":" + version, outcome);
        }
    }

    void brokenInstances_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");
        // A missing modLoader fails the read, while an empty one, as in modLoaders(), is accepted
        // and sends the reader to version.json.
        QTest::newRow("no modLoader") << "modLoader" << QJsonValue(QJsonValue::Undefined)
                                      << "modLoader is missing from its parent object";
        // Text is not converted to a number, so 42 in quotes is refused for id.
        QTest::newRow("id as text") << "id" << QJsonValue("42") << "id";
    }

    void brokenInstances()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject object = instanceObject("forge-1.20.1");
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        write(path("pack/instance.json"), json(object));
        const auto pack = FTBImportAPP::readInstance(path("pack"));
        QVERIFY(!pack);
        QFETCH(QString, error);
        QVERIFY(pack.error().contains(error));
        QCOMPARE(FTBImportAPP::readInstance(path("nowhere")).error(), "Couldn't find ftb instance json");
    }

    void logos_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        // A logo file starts with one byte for the picture type, followed by the picture: 0 for
        // PNG, 1 for JPG, 2 for GIF, 3 for WebP. QByteArray(1, 0) is one byte of value 0.
        QTest::newRow("0 png") << QByteArray(1, 0) + image("PNG") << true;
        QTest::newRow("1 jpg") << QByteArray(1, 1) + image("JPG") << true;
        QTest::newRow("2 gif") << QByteArray(1, 2) + image("GIF") << QImageWriter::supportedImageFormats().contains("gif");
        QTest::newRow("3 webp") << QByteArray(1, 3) + image("WEBP") << true;
        // The body is a good PNG, so the refusal comes from the type byte alone.
        QTest::newRow("4 unknown") << QByteArray(1, 4) + image("PNG") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("broken") << QByteArray(1, 0) + QByteArray("not a picture") << false;
        // One side past the limit is enough, however few pixels the picture has in all.
        QTest::newRow("over 8192 a side") << QByteArray(1, 0) + image("PNG", QSize(8193, 1)) << false;
    }

    void logos()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        // The row's picture is made with Qt's own writer, so without the plugin there would be
        // nothing to read. QSKIP ends this row only; the others still run.
        if (QByteArray(QTest::currentDataTag()).contains("webp") &&
            !QImageWriter::supportedImageFormats().contains("webp"))
            QSKIP("Qt's WebP plugin (qt6-image-formats-plugins) is not installed");
        write(path("logo"), bytes);
        const QIcon icon = FTBImportAPP::readIcon(path("logo"));
        QCOMPARE(!icon.isNull(), readable);
        QVERIFY(FTBImportAPP::readIcon(path("missing")).isNull());
    }

    // Logos are decoded when first drawn: the picture is the file's, scaled
    // down to the size asked for; a body broken behind a readable header
    // gives no picture.
    void logoDrawnFromFile()
    {
        write(path("logo"), QByteArray(1, 0) + image("PNG", QSize(32, 32), Qt::darkGreen));
        const QIcon icon = FTBImportAPP::readIcon(path("logo"));
        QCOMPARE(icon.availableSizes(), QList<QSize>{ QSize(32, 32) });
        QCOMPARE(icon.actualSize(QSize(16, 16)), QSize(16, 16));
        // Copied before the first drawing, to show that the copy can still be drawn afterwards.
        // Asked for 64 by 64 it gives the file's 32 by 32, so a picture is not scaled up.
        const QIcon copy = icon;
        // The ratio 1.0 keeps the pixel sizes independent of the screen the test runs on.
        const QImage small = icon.pixmap(QSize(16, 16), 1.0).toImage();
        QCOMPARE(small.size(), QSize(16, 16));
        QCOMPARE(small.pixelColor(8, 8), QColor(Qt::darkGreen));
        QCOMPARE(copy.pixmap(QSize(64, 64), 1.0).size(), QSize(32, 32));

        const QByteArray png = image("PNG", QSize(32, 32));
        // Twenty bytes are more than the 12-byte IEND chunk that closes a PNG, so the cut reaches
        // into what comes before it, while the header with the size stays whole. The icon
        // therefore counts as valid until it is drawn, and as null from then on.
        write(path("cut"), QByteArray(1, 0) + png.left(png.size() - 20));
        const QIcon cut = FTBImportAPP::readIcon(path("cut"));
        QVERIFY(!cut.isNull());
        QVERIFY(cut.pixmap(QSize(32, 32), 1.0).isNull());
        QVERIFY(cut.isNull());
    }

    void folderImageComesFirst()
    {
        write(path("pack/instance.json"), json(instanceObject("forge-1.20.1")));
        // The two pictures differ in size, so availableSizes() tells which one was used: 24 for
        // folder.jpg, 16 for the logo. folder.jpg is a plain JPG without the type byte.
        write(path("pack/folder.jpg"), image("JPG", QSize(24, 24)));
        write(path("pack/.ftbapp/logo"), QByteArray(1, 0) + image("PNG", QSize(16, 16)));
        const auto pack = FTBImportAPP::readInstance(path("pack"));
        QVERIFY(pack);
        QCOMPARE(pack->icon.availableSizes(), QList<QSize>{ QSize(24, 24) });

        QFile::remove(path("pack/folder.jpg"));
        const auto logoOnly = FTBImportAPP::readInstance(path("pack"));
        QCOMPARE(logoOnly->icon.availableSizes(), QList<QSize>{ QSize(16, 16) });
    }

    // A FIFO named like a file would block the reader on open.
    void specialFilesAreNotOpened()
    {
        write(path("pack/instance.json"), json(instanceObject("forge-1.20.1")));
        // mkfifo() does not create missing parent folders, and write() has made only pack so far.
        QDir().mkpath(path("pack/.ftbapp"));
        QCOMPARE(mkfifo(QFile::encodeName(path("pack/.ftbapp/logo")).constData(), 0600), 0);
        QCOMPARE(mkfifo(QFile::encodeName(path("pack/folder.jpg")).constData(), 0600), 0);
        const auto pack = FTBImportAPP::readInstance(path("pack"));
        // With both picture sources unusable the pack still has to be read, just without an icon.
        QVERIFY(pack);
        QVERIFY(pack->icon.isNull());
    }

    void settingsFiles_data()
    {
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QString>("bin");
        QTest::addColumn<QString>("found");
        // The test does not create these game folders: the location is returned as the settings
        // file gives it.
        QTest::newRow("storage wins") << "/games/storage" << "/games/bin" << "/games/storage";
        QTest::newRow("bin") << "" << "/games/bin" << "/games/bin";
        QTest::newRow("none") << "" << "" << "";
    }

    void settingsFiles()
    {
        QFETCH(QString, storage);
        QFETCH(QString, bin);
        // Points the search at a home folder under m_dir, so the settings of whoever runs the test
        // are not read.
        FTBImportAPP::homeFolder() = [this] { return path("home"); };
        if (!storage.isEmpty())
            write(path("home/.ftba/storage/settings.json"), json({ { "instanceLocation", storage } }));
        if (!bin.isEmpty())
            write(path("home/.ftba/bin/settings.json"), json({ { "instanceLocation", bin } }));
        QTEST(FTBImportAPP::findDefaultInstancesPath(), "found");
    }
};

// Drawing to a QPixmap needs a GUI application, so a guiless main would not do here.
QTEST_MAIN(FTBAppReadersTest)
#include "FTBAppReadersTest.moc"
