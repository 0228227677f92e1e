/*
 * These tests drive a translations model against a local HTTP server and a temporary folder, so
 * downloads, retries and file checks run without the real service. For each test, init() builds
 * the server, the configuration pointing at it, the cache and the settings; makeModel() then
 * creates the model from that state. A test therefore prepares server responses, local files and
 * the stored language first, because the model reads them as it is constructed. Downloads finish
 * only while the event loop turns, so results are awaited with the QTRY macros and then checked
 * through request counts, files on disk and model rows.
 */
#include "TestEnv.h"
#include "TestHttpServer.h"
#include "support/TestFiles.h"

#include "application/TranslationsModel.h"
#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>

using Response = TestHttpServer::Response;

namespace {

// Builds one language's record for the index. The hash and size come from the given body, so a
// download passes the check only when the server later sends those same bytes;
// languageDownloadChecksSha1() relies on a body that differs.
QJsonObject entry(const QByteArray& body, const QString& file, int translated = 0, int untranslated = 0, int fuzzy = 0)
{
    return QJsonObject{
        { "file", file },
        { "sha1", QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex()) },
        { "size", int(body.size()) },
        { "translated", translated },
        { "untranslated", untranslated },
        { "fuzzy", fuzzy },
    };
}

// The defaults give an index the model accepts. Other types and versions are passed in by
// localIndex_data() to see which ones are refused.
QByteArray indexBytes(const QJsonObject& languages, const QString& type = QStringLiteral("VRK-TRANSLATION-INDEX"),
                      int version = 2)
{
    return QJsonDocument(QJsonObject{ { "file_type", type }, { "version", version }, { "languages", languages } })
        .toJson();
}

// Reads the language key of each row from the user role of column 0, in row order. A caller that
// compares a whole list of several keys has to sort it first, since the order is the model's own.
QStringList keys(const QAbstractItemModel& model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row, 0).data(Qt::UserRole).toString();
    return result;
}

// The message handler is a plain function pointer and can capture nothing, so its state lives at
// namespace scope. The counter is atomic because Qt may call a handler from whichever thread logs.
std::atomic<int> s_downloadFailures{ 0 };
QtMessageHandler s_previousHandler = nullptr;

// Counts the failure messages and passes each message on. Without the forwarding, QTest would not
// see the critical message that the test announced with ignoreMessage() and would report it as
// missing.
void countDownloadFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("Translations Download Failed:")))
        ++s_downloadFailures;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

}  // namespace

class TranslationsModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> net;
    // Borrowed from net and valid only while that fixture lives.
    TestHttpServer* server = nullptr;
    // The network environment gets a raw pointer to this cache, so the object has to stay alive
    // while a model downloads.
    std::unique_ptr<HttpMetaCache> cache;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<INISettingsObject> settings;
    std::optional<BuildConfigOverride> config;

    // The path only: init() does not create the folder, so a test that places files in it calls
    // mkpath() first.
    QString folder() const { return dir->filePath(QStringLiteral("translations")); }

    // Call this after the responses, files and settings of the test are in place. With no local
    // index the model asks for one by itself; with one on disk it lists the languages straight
    // away.
    std::unique_ptr<TranslationsModel> makeModel()
    {
        auto model = std::make_unique<TranslationsModel>(folder(), settings.get());
        // The tester is a child of the model, so it watches every change for the model's whole
        // life and is deleted with it.
        new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, model.get());
        return model;
    }

private slots:
    // The order matters: the server must listen before its address can go into the configuration,
    // and the temporary folder must exist before the cache and settings are given paths in it.
    void init()
    {
        net = std::make_unique<NetFixture>();
        QVERIFY(net->listening());
        server = &net->server;
        // One attempt per request keeps the request counts exact.
        net->env.retryLimit = 0;
        config.emplace();
        // The address ends in a slash and file names are appended to it, so the index is requested
        // as /tr/index_v2.json and a file "files/de.qm" as /tr/files/de.qm.
        config->setAddress("TRANSLATION_FILES", server->url(QStringLiteral("/tr/")).toString());
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        cache = std::make_unique<HttpMetaCache>(dir->filePath(QStringLiteral("metacache")));
        // The cache base has to be the same folder the model is given, as downloaded files are
        // expected there.
        cache->addBase(QStringLiteral("translations"), folder());
        net->env.cache = cache.get();
        settings = std::make_unique<INISettingsObject>(dir->filePath(QStringLiteral("settings.cfg")));
        // An empty value stands for a language not chosen yet, which
        // selectedIndexOfTheStoredLanguage() tells apart from a stored "en_US".
        settings->registerSetting(QStringLiteral("Language"), QString());
        settings->registerSetting(QStringLiteral("UseSystemLocale"), false);
    }

    // The folder goes last because the settings and the cache have their files in it. The default
    // locale is put back since selecting a language changes it for the whole process and would
    // leak into the next test.
    void cleanup()
    {
        settings.reset();
        cache.reset();
        config.reset();
        net.reset();
        dir.reset();
        QLocale::setDefault(QLocale::c());
    }

    void firstStartDownloadsIndex()
    {
        const QByteArray de = "de-bytes";
        // The index also lists the built-in language with counts of 1, 1 and 1. The checks below
        // show that these are not taken over: its row stays at 100.0% with all counts 0.
        server->setResponse("/tr/index_v2.json",
                            Response::ok(indexBytes({ { "de", entry(de, "de.qm", 45, 10, 5) },
                                                      { "en_US", entry("x", "en.qm", 1, 1, 1) } })));
        settings->set(QStringLiteral("Language"), QStringLiteral("en_US"));
        auto model = makeModel();
        QCOMPARE(keys(*model), QStringList{ "en_US" });
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("100.0%"));
        // The application asks once more right away; nothing new starts.
        model->downloadIndex();

        QTRY_VERIFY(keys(*model).contains("de"));
        // One request covers both the model's own start and the explicit downloadIndex() above,
        // which found a download already running.
        QCOMPARE(server->requestCount("/tr/index_v2.json"), 1);
        QVERIFY(QFileInfo::exists(folder() + "/index_v2.json"));

        const int row = keys(*model).indexOf("de");
        // 45 translated of 45 + 10 + 5 = 60 strings is 75.0%. The tooltip leaves the untranslated
        // count out but includes it in the total.
        QCOMPARE(model->index(row, 1).data().toString(), QStringLiteral("75.0%"));
        QCOMPARE(model->index(row, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("de:\n45 translated\n5 fuzzy\n60 total"));
        const int builtIn = keys(*model).indexOf("en_US");
        QCOMPARE(model->index(builtIn, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("en_US:\n0 translated\n0 fuzzy\n0 total"));
        // A row past the end must give an invalid value rather than read outside the list.
        QVERIFY(!model->index(99, 0).data().isValid());
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Completeness"));
    }

    // Keys end up in file names; only plain ones are taken from the index.
    void indexKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("locale") << "pt_BR" << true;
        QTest::newRow("script and region") << "zh_Hant_HK" << true;
        QTest::newRow("variant") << "en@pirate" << true;
        QTest::newRow("dash") << "sr-Latn" << true;
        // The key becomes part of the name vrk_<key>.qm, so a separator in it would turn into
        // extra path components.
        QTest::newRow("parent folder") << "../../evil" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dot") << "de.x" << false;
        QTest::newRow("space") << "de x" << false;
        QTest::newRow("empty") << "" << false;
        // In a regular expression "$" also matches just before a final newline, so this row fails
        // if the key check relies on that anchor alone.
        QTest::newRow("newline") << "de\n" << false;
    }

    void indexKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        const QByteArray body = "translation";
        // The "de" entry is the sign that the index has been read, which works for refused keys
        // too. Both entries name the same file, so one request count tells whether anything was
        // fetched.
        server->setResponse("/tr/index_v2.json", Response::ok(indexBytes({ { key, entry(body, "lang.qm") },
                                                                          { "de", entry(body, "lang.qm") } })));
        server->setResponse("/tr/lang.qm", Response::ok(body));
        settings->set(QStringLiteral("Language"), QStringLiteral("en_US"));
        auto model = makeModel();
        QTRY_VERIFY(keys(*model).contains("de"));
        QCOMPARE(keys(*model).contains(key), accepted);

        // The expected warning has to be announced before the call that logs it; QTest fails the
        // test if it never comes.
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot update invalid language"));
        model->updateLanguage(key);
        if (accepted) {
            QTRY_VERIFY(QFileInfo::exists(folder() + "/vrk_" + key + ".qm"));
        } else {
            // Refused on the spot: nothing was asked for.
            QCOMPARE(server->requestCount("/tr/lang.qm"), 0);
        }
        // Nothing was written outside the folder.
        const QStringList outside = QDir(dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
        // QDir::Files leaves out the translations folder itself, so just the settings file remains
        // at the top level. A language file written one level too high would show up here.
        QCOMPARE(outside, QStringList{ "settings.cfg" });
    }

    // The index carries the hash of "expected" while the server first sends other bytes. The
    // download must fail and leave no file; once the server sends the right bytes, the same model
    // must be able to fetch the language.
    void languageDownloadChecksSha1()
    {
        server->setResponse("/tr/index_v2.json",
                            Response::ok(indexBytes({ { "de", entry("expected", "files/de.qm") } })));
        server->setResponse("/tr/files/de.qm", Response::ok("something else"));
        settings->set(QStringLiteral("Language"), QStringLiteral("en_US"));
        auto model = makeModel();
        QTRY_VERIFY(keys(*model).contains("de"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Translations Download Failed:"));
        // Reset before the handler is installed, so that failures logged earlier are not counted.
        s_downloadFailures = 0;
        // Installed on top of QTest's own handler, which is returned here and kept so that
        // messages still reach it.
        const QtMessageHandler previous = qInstallMessageHandler(countDownloadFailures);
        s_previousHandler = previous;
        model->updateLanguage(QStringLiteral("de"));
        // Checked once the download has failed, not after a pause.
        QTRY_COMPARE(s_downloadFailures.load(), 1);
        // QTest's handler goes back before the second download, whose outcome is read from the
        // file alone.
        qInstallMessageHandler(previous);
        // With a retry limit of 0, one call to updateLanguage() makes exactly one request even
        // when the check fails.
        QCOMPARE(server->requestCount("/tr/files/de.qm"), 1);
        QVERIFY(!QFileInfo::exists(folder() + "/vrk_de.qm"));

        server->setResponse("/tr/files/de.qm", Response::ok("expected"));
        model->updateLanguage(QStringLiteral("de"));
        QTRY_VERIFY(QFileInfo::exists(folder() + "/vrk_de.qm"));
    }

    // While one language downloads, a newer request replaces the waiting one. Here "nl" runs, "de"
    // waits, "fr" replaces it and "it" replaces "fr", so the server sees no request for "de" or
    // "fr".
    void queuedDownloadsKeepOnlyTheLast()
    {
        QJsonObject languages;
        for (const char* key : { "nl", "de", "fr", "it" })
            languages.insert(key, entry(key, QStringLiteral("%1.qm").arg(key)));
        server->setResponse("/tr/index_v2.json", Response::ok(indexBytes(languages)));
        for (const char* key : { "de", "fr", "it" })
            server->setResponse(QByteArray("/tr/") + key + ".qm", Response::ok(key));
        // The delay keeps "nl" running while the other three calls are made; without it the first
        // download could end early and free the slot.
        Response slow = Response::ok("nl");
        slow.delayMs = 300;
        server->setResponse("/tr/nl.qm", slow);
        settings->set(QStringLiteral("Language"), QStringLiteral("en_US"));
        auto model = makeModel();
        QTRY_VERIFY(keys(*model).contains("nl"));

        model->updateLanguage("nl");
        model->updateLanguage("de");
        model->updateLanguage("fr");
        model->updateLanguage("it");
        // The index is not fetched while a language downloads.
        model->downloadIndex();
        QTRY_VERIFY(QFileInfo::exists(folder() + "/vrk_it.qm"));
        QCOMPARE(server->requestCount("/tr/de.qm"), 0);
        QCOMPARE(server->requestCount("/tr/fr.qm"), 0);
        // The single request is the one the model made at the start.
        QCOMPARE(server->requestCount("/tr/index_v2.json"), 1);
    }

    void localIndex_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("error");

        // The expected lists are sorted, as localIndex() sorts what it finds. "en_US" is built in
        // and "zz" comes from the zz.po file that the test writes, so both appear even when the
        // index is refused.
        const QJsonObject two{ { "de", entry("x", "de.qm") }, { "fr", entry("y", "fr.qm") } };
        QTest::newRow("version 1") << indexBytes(two, "VRK-TRANSLATION-INDEX", 1)
                                   << QStringList{ "de", "en_US", "fr", "zz" } << QString();
        QTest::newRow("version 3") << indexBytes(two, "VRK-TRANSLATION-INDEX", 3) << QStringList{ "en_US", "zz" }
                                   << "index file is of unknown format version 3";
        // The type is compared with its case, so a lowercase spelling is refused and reported as
        // it was written.
        QTest::newRow("file type case") << indexBytes(two, "vrk-translation-index") << QStringList{ "en_US", "zz" }
                                        << "index file is of unknown file type vrk-translation-index";
        // A QJsonObject is walked in key order: "de" is kept, "fr" fails for lack of its hash, and
        // "it" is never reached. Languages read before the error stay in the list.
        QJsonObject noSha = entry("y", "fr.qm");
        noSha.remove("sha1");
        QTest::newRow("entry without sha1 stops reading")
            << indexBytes({ { "de", entry("x", "de.qm") }, { "fr", noSha }, { "it", entry("z", "it.qm") } })
            << QStringList{ "de", "en_US", "zz" } << "'sha1' is missing from its parent object";
        QTest::newRow("not json") << QByteArray("{") << QStringList{ "en_US", "zz" } << "Document: Error parsing JSON";
    }

    void localIndex()
    {
        QFETCH(QByteArray, index);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(TestFiles::write(folder() + "/index_v2.json", index));
        // A .po file adds a row for a language that the index does not mention.
        QVERIFY(TestFiles::write(folder() + "/zz.po", "msgid \"a\"\nmsgstr \"b\"\n"));
        // A downloaded file of a language nobody lists adds nothing.
        QVERIFY(TestFiles::write(folder() + "/vrk_yy.qm", "x"));
        // The model reads the local index in its constructor, so the message is announced before
        // makeModel(). The error is escaped because it may hold characters special to a pattern,
        // and its end is left open, so the text given in the data row only has to be a prefix.
        if (!error.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Translations Download Failed: \"" +
                                                                   QRegularExpression::escape(error)));
        auto model = makeModel();
        QStringList found = keys(*model);
        found.sort();
        QCOMPARE(found, expected);
        // An index file on disk, even one that cannot be read, causes no request by the time the
        // model has been built.
        QCOMPARE(server->requestCount("/tr/index_v2.json"), 0);
    }

    // Both a .po file and a .qm file exist for "de". The .qm holds junk, so the translated text
    // can only come from the .po file.
    void poFileIsUsed()
    {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(TestFiles::write(folder() + "/index_v2.json", indexBytes({ { "de", entry("x", "de.qm") } })));
        QVERIFY(TestFiles::write(folder() + "/de.po", "msgctxt \"Ctx\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n"));
        QVERIFY(TestFiles::write(folder() + "/vrk_de.qm", "not a qm file"));
        auto model = makeModel();
        QVERIFY(model->selectLanguage(QStringLiteral("de")));
        QCOMPARE(model->selectedLanguage(), QStringLiteral("de"));
        QCOMPARE(model->selectedIndex().data(Qt::UserRole).toString(), QStringLiteral("de"));
        QCOMPARE(QCoreApplication::translate("Ctx", "Hello"), QStringLiteral("Hallo"));
        // Selecting a language also sets the default locale, and "de" resolves to its usual
        // country.
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));

        QVERIFY(model->selectLanguage(QStringLiteral("en_US")));
        // Going back to the built-in language must drop the loaded translation, so the lookup
        // returns the source text again.
        QCOMPARE(QCoreApplication::translate("Ctx", "Hello"), QStringLiteral("Hello"));
    }

    // The return value and the selection are separate things. An unknown key falls back to "en_US"
    // and returns true, while "xx" is listed, has no file, returns false and is selected all the
    // same.
    void selectingUnknownOrEmpty()
    {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(TestFiles::write(folder() + "/index_v2.json", indexBytes({ { "xx", entry("x", "xx.qm") } })));
        auto model = makeModel();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Selected invalid language \"nope\""));
        QVERIFY(model->selectLanguage(QStringLiteral("nope")));
        QCOMPARE(model->selectedLanguage(), QStringLiteral("en_US"));

        // A language without any file still becomes the selection.
        QVERIFY(!model->selectLanguage(QStringLiteral("xx")));
        QCOMPARE(model->selectedLanguage(), QStringLiteral("xx"));

        // Given as a plain string, the message has to match in full, unlike the pattern used
        // above.
        QTest::ignoreMessage(QtWarningMsg, "Cannot update builtin language \"en_US\"");
        model->updateLanguage(QStringLiteral("en_US"));
    }

    // The lists open on the selected language; before one is chosen that is
    // the built-in language the interface shows. A stored key that is not
    // listed stays unselected.
    void selectedIndexOfTheStoredLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        // An empty setting shows the built-in row as selected, yet selectedLanguage() still
        // returns the empty string and nothing is written to the setting.
        QTest::newRow("not chosen yet") << "" << "en_US";
        QTest::newRow("listed") << "de" << "de";
        QTest::newRow("built-in") << "en_US" << "en_US";
        // An unlisted key gives an invalid index, whose data reads as an empty string.
        QTest::newRow("not listed") << "zz" << "";
    }

    void selectedIndexOfTheStoredLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(TestFiles::write(folder() + "/index_v2.json", indexBytes({ { "de", entry("x", "de.qm") } })));
        settings->set(QStringLiteral("Language"), stored);
        auto model = makeModel();
        QCOMPARE(model->selectedIndex().data(Qt::UserRole).toString(), selected);
        QCOMPARE(model->selectedLanguage(), stored);
        // Building the model and asking for its selection must not overwrite the stored choice,
        // even for a key it cannot find.
        QCOMPARE(settings->get(QStringLiteral("Language")).toString(), stored);
    }

    // A failed index is asked for again after waits that double up to the
    // longest. Every attempt changes the watched folder (the download's own
    // temporary file); that change starts no attempt of its own.
    void failedIndexIsRetriedWithGrowingWaits()
    {
        using namespace std::chrono_literals;
        server->setResponse("/tr/index_v2.json", Response::withStatus(500));
        QElapsedTimer clock;
        clock.start();
        QList<qint64> asked;
        // Declared after the clock and the list, so it is destroyed before them. That ends the
        // connection while the variables captured by reference still exist.
        QObject receiver;
        connect(server, &TestHttpServer::requestReceived, &receiver, [&](const TestHttpServer::Request& request) {
            if (request.path == "/tr/index_v2.json")
                asked << clock.elapsed();
        });
        settings->set(QStringLiteral("Language"), QStringLiteral("en_US"));
        auto model = makeModel();
        // Set before the event loop turns, so the first failure is already handled with the short
        // waits: 200 ms, then 400 ms, then 400 ms again because that is the longest allowed.
        model->setRetryDelaysForTests(200ms, 400ms);

        // Four requests give three gaps to measure.
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 4, 20000);
        // Timers may fire a little early; the waits still grow, up to the longest.
        const QString gaps = QStringLiteral("%1 %2 %3").arg(asked[1] - asked[0]).arg(asked[2] - asked[1]).arg(asked[3] - asked[2]);
        // The limits lie 5% below 200 and 400 ms. A wait that did not double would be about 200 ms
        // and fail the second check. Only lower bounds are tested, as a busy machine can stretch a
        // wait.
        QVERIFY2(asked[1] - asked[0] >= 190, qPrintable(gaps));
        QVERIFY2(asked[2] - asked[1] >= 380, qPrintable(gaps));
        QVERIFY2(asked[3] - asked[2] >= 380, qPrintable(gaps));

        // The next attempt that gets an answer fills the list.
        server->setResponse("/tr/index_v2.json", Response::ok(indexBytes({ { "de", entry("x", "de.qm") } })));
        QTRY_VERIFY_WITH_TIMEOUT(keys(*model).contains("de"), 20000);
    }

    // The empty index keeps the model from downloading one, so the row for "zz" rests on its .po
    // file alone. Removing that file is noticed through the folder watch, hence the wait, and the
    // selection falls back to the built-in language.
    void removedPoFileDropsItsRow()
    {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(TestFiles::write(folder() + "/index_v2.json", indexBytes({})));
        QVERIFY(TestFiles::write(folder() + "/zz.po", "msgid \"a\"\nmsgstr \"b\"\n"));
        auto model = makeModel();
        QVERIFY(keys(*model).contains("zz"));
        QVERIFY(model->selectLanguage(QStringLiteral("zz")));
        QVERIFY(QFile::remove(folder() + "/zz.po"));
        QTRY_VERIFY(!keys(*model).contains("zz"));
        QCOMPARE(model->selectedLanguage(), QStringLiteral("en_US"));
    }
};

// No window system is needed, so the test runs with a plain QCoreApplication.
QTEST_GUILESS_MAIN(TranslationsModelTest)
#include "TranslationsModelTest.moc"
