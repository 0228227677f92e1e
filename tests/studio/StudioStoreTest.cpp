/*
 * Writes and reads an instance's .quorvale/features.json through setFeature() and readFeatures().
 * Writing is asynchronous, so the tests go through setAndWait(), which turns the callback into a
 * plain result. The cases cover a first write, values of unexpected types, a folder that cannot be
 * created and a file that is not valid JSON. DialogRecorder shows whether the user was told about
 * a failure.
 */
#include "studio/StudioStore.h"

#include "StudioFixtures.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using namespace Quorvale::Studio;
using studiofixtures::DialogRecorder;

namespace {

// setFeature's result once its write has run on the worker.
bool setAndWait(MinecraftInstance* instance, const QString& key, const QJsonValue& value)
{
    // Stays empty until the callback runs, which keeps "no answer yet" apart from an answer of
    // false.
    std::optional<bool> written;
    setFeature(nullptr, instance, key, value, [&written](bool result) { written = result; });
    // False means that the write failed or that no answer came in time. failedSetReports therefore
    // also checks the dialog, which tells the two apart.
    return QTest::qWaitFor([&written] { return written.has_value(); }) && *written;
}

}  // namespace

// setFeature on an instance's store, and how the tools read what others wrote.
class StudioStoreTest : public QObject {
    Q_OBJECT

private slots:
    void firstSetMakesTheFolderAndFile()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        const QString folder = fixture.instance->instanceRoot() + "/.quorvale";
        QVERIFY(!QFileInfo::exists(folder));
        // A store that does not exist reads as an empty object, not as an error.
        QVERIFY(readFeatures(fixture.instance->instanceRoot()).isEmpty());
        DialogRecorder recorder;
        // The double space is deliberate: the text must come back exactly as it was given.
        QVERIFY(setAndWait(fixture.instance.get(), "tags", "pvp  modded"));
        QVERIFY(setAndWait(fixture.instance.get(), "isolation", QJsonObject()));
        const QJsonObject store = readFeatures(fixture.instance->instanceRoot());
        // Both keys are there, so the second set kept the first. QJsonObject lists its keys
        // sorted, which puts "isolation" first although it was written last.
        QCOMPARE(store.keys(), (QStringList{ "isolation", "tags" }));
        QCOMPARE(store["tags"].toString(), QString("pvp  modded"));
        QVERIFY(store["isolation"].isObject());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder + "/features.json").constData(), &info), 0);
        // The mask drops the file type bits. What remains must be read and write for the owner and
        // nothing for anyone else.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QVERIFY(recorder.shown.isEmpty());
    }

    // What other writers left: values of another type read as nothing set.
    void readingOthersValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<bool>("favorite");
        QTest::newRow("number tags") << QByteArray("{\"tags\": 42}") << "" << false;
        // The text "true" is not converted: toBool(false) returns its default for any value that
        // is not a JSON boolean.
        QTest::newRow("text favorite") << QByteArray("{\"favorite\": \"true\"}") << "" << false;
        // The array does hold an object with tags, but only a top-level object counts as a store.
        QTest::newRow("top-level array") << QByteArray("[{\"tags\": \"a\"}]") << "" << false;
        QTest::newRow("both set") << QByteArray("{\"tags\": \"a b\", \"favorite\": true}") << "a b" << true;
    }
    void readingOthersValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, tags);
        QFETCH(bool, favorite);
        QTemporaryDir root;
        QVERIFY(TestFiles::write(root.path() + "/.quorvale/features.json", content));
        const QJsonObject store = readFeatures(root.path());
        QCOMPARE(store.value("tags").toString(), tags);
        QCOMPARE(store.value("favorite").toBool(false), favorite);
    }

    // A store that cannot be written says so, and the old one stays.
    void failedSetReports()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        // A plain file where the store's folder should be.
        QVERIFY(TestFiles::write(fixture.instance->instanceRoot() + "/.quorvale", "file"));
        DialogRecorder recorder;
        QVERIFY(!setAndWait(fixture.instance.get(), "favorite", true));
        // Exactly one dialog, so a failure is reported once.
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Could not save" });
        QCOMPARE(recorder.shown[0].text, QString("The instance metadata could not be written."));
        QCOMPARE(TestFiles::read(fixture.instance->instanceRoot() + "/.quorvale"), QByteArray("file"));
    }

    // An unreadable store is kept aside, and the other keys are gone with it.
    void setOverAnUnreadableStore()
    {
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        const QString path = fixture.instance->instanceRoot() + "/.quorvale/features.json";
        // Starts as valid JSON and breaks after the tags, so the test also shows that the readable
        // part is not salvaged.
        QVERIFY(TestFiles::write(path, "{\"tags\": \"a\", broken"));
        // Must come before the set that logs the warning. It also makes the warning compulsory:
        // the test fails if the message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Kept the unreadable feature store aside"));
        QVERIFY(setAndWait(fixture.instance.get(), "favorite", true));
        QCOMPARE(readFeatures(fixture.instance->instanceRoot()), (QJsonObject{ { "favorite", true } }));
        // Matched by pattern because the end of the name is not fixed. The copy must hold the
        // original bytes, so the lost tags can still be recovered by hand.
        const QStringList aside = QDir(fixture.instance->instanceRoot() + "/.quorvale").entryList({ "features.json.unreadable-*" });
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestFiles::read(fixture.instance->instanceRoot() + "/.quorvale/" + aside[0]), QByteArray("{\"tags\": \"a\", broken"));
    }
};

QTEST_MAIN(StudioStoreTest)
#include "StudioStoreTest.moc"
