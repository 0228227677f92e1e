/*
 * Checks which download requests a library produces: the addresses chosen, the request options,
 * and the cases where nothing is to be fetched. Each test gets a fresh temporary folder and
 * metadata cache, with the "libraries" base registered before any library looks up its entry.
 * Addresses come either from the library's name and a repository, or from explicit download info
 * when that is set. Local files that are not there are reported through the separate failed list,
 * not as requests.
 */
#include "RuntimeContexts.h"

#include "meta/Library.h"

#include "buildconfig/BuildConfig.h"
#include "net/HttpMetaCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An empty sha1 stands for a download without a checksum, which decides whether plain http is
// accepted.
MojangDownloadInfo::Ptr info(const QString& url, const QString& sha1)
{
    auto out = MojangDownloadInfo::Ptr::create();
    out->url = url;
    out->sha1 = sha1;
    return out;
}

QStringList urls(const QList<Net::Request::Ptr>& requests)
{
    QStringList out;
    for (const auto& request : requests)
        out << request->url().toString();
    return out;
}

} // namespace

class LibraryDownloadsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so no cache entry or file carries over
    // from one case to the next.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(QDir::setCurrent(m_dir->path()));
        m_cache.reset(new HttpMetaCache(m_dir->filePath(QStringLiteral("metacache"))));
        // The library code looks up its entries under this base name, and the files are expected
        // below the folder given here.
        m_cache->addBase(QStringLiteral("libraries"), m_dir->filePath(QStringLiteral("libraries")));
    }

    void cleanup()
    {
        // The cache goes first because its file and its base folder lie inside the temporary
        // directory.
        m_cache.reset();
        m_dir.reset();
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("absolute");
        QTest::addColumn<QStringList>("expected");
        const QString base = BuildConfig.libraryBaseUrl;
        // Dots in the group become folders: org.example:util:1.2 gives
        // org/example/util/1.2/util-1.2.jar, joined directly to the base address.
        QTest::newRow("library server") << "org.example:util:1.2" << QString() << QString()
                                        << QStringList{base + "org/example/util/1.2/util-1.2.jar"};
        // The missing slash is added, so "releases" stays a folder of its own and does not run
        // into "org".
        QTest::newRow("repository without slash") << "org.example:util:1.2" << "https://maven.example.org/releases"
                                                  << QString()
                                                  << QStringList{"https://maven.example.org/releases/org/example/util/1.2/util-1.2.jar"};
        QTest::newRow("repository with slash") << "org.example:util:1.2" << "https://maven.example.org/" << QString()
                                               << QStringList{"https://maven.example.org/org/example/util/1.2/util-1.2.jar"};
        // The absolute address is used as it stands, and the repository plays no part.
        QTest::newRow("absolute wins") << "org.example:util:1.2" << "https://maven.example.org/"
                                       << "https://files.example.org/u.jar" << QStringList{"https://files.example.org/u.jar"};
        // There is no checksum to verify the file against, so an http address gives no request.
        QTest::newRow("unchecked plain http refused") << "org.example:util:1.2" << "http://maven.example.org/"
                                                      << QString() << QStringList();
        QTest::newRow("broken name") << "org.example:..:1" << QString() << QString() << QStringList();
    }

    void addresses()
    {
        QFETCH(QString, name);
        QFETCH(QString, repository);
        QFETCH(QString, absolute);
        QFETCH(QStringList, expected);
        Library library(name);
        library.repositoryUrl = repository;
        library.absoluteUrl = absolute;
        QStringList failed;
        const auto requests = library.getDownloads(linux64(), m_cache.get(), failed, QString());
        QCOMPARE(urls(requests), expected);
        // UseLocalCopyOnError is not among the options of an ordinary library, unlike for the
        // always-stale hint tested further down.
        for (const auto& request : requests)
            QCOMPARE(request->options(), Net::Request::EternalEntry | Net::Request::ApiHeaders);
        // Refused addresses and broken names give neither a request nor an entry in the failed
        // list.
        QVERIFY(failed.isEmpty());
    }

    void archPlaceholderWithoutDownloadInfo()
    {
        Library library(QStringLiteral("org.example:nat:1"));
        library.repositoryUrl = QStringLiteral("https://m.example.org/");
        library.nativeClassifiers.insert(QStringLiteral("linux"), QStringLiteral("natives-${arch}"));
        QStringList failed;
        // With no download info, both the 32 and the 64 variant are requested, whatever bitness
        // the context has.
        QCOMPARE(urls(library.getDownloads(linux64(), m_cache.get(), failed, QString())),
                 (QStringList{"https://m.example.org/org/example/nat/1/nat-1-natives-32.jar",
                              "https://m.example.org/org/example/nat/1/nat-1-natives-64.jar"}));
    }

    void explicitDownloads()
    {
        Library library(QStringLiteral("org.lwjgl:lwjgl:3.3.3"));
        library.nativeClassifiers.insert(QStringLiteral("linux"), QStringLiteral("natives-linux"));
        library.mojangDownloads = MojangLibraryDownloadInfo::Ptr::create();
        // The key here must equal the classifier that nativeClassifiers gives for linux; that is
        // how the download is found.
        library.mojangDownloads->classifiers.insert(QStringLiteral("natives-linux"),
                                                    info(QStringLiteral("http://x.example.org/n.jar"), QStringLiteral("aa")));
        QStringList failed;
        // A checksum makes plain http acceptable.
        QCOMPARE(urls(library.getDownloads(linux64(), m_cache.get(), failed, QString())),
                 QStringList{"http://x.example.org/n.jar"});
        QCOMPARE(urls(library.getDownloads(linux64(), m_cache.get(), failed, QString())),
                 QStringList{"http://x.example.org/n.jar"});
        // Two calls give the same answer and leave the map with one entry, so looking up a
        // classifier must not insert one.
        QCOMPARE(library.mojangDownloads->classifiers.size(), 1);

        RuntimeContext arm = linux64();
        // On this architecture the plain "linux" entry does not match, so there is no native to
        // download.
        arm.javaRealArchitecture = QStringLiteral("aarch64");
        QVERIFY(library.getDownloads(arm, m_cache.get(), failed, QString()).isEmpty());

        Library plain(QStringLiteral("g:a:1"));
        plain.mojangDownloads = MojangLibraryDownloadInfo::Ptr::create();
        // Download info without an artifact means nothing to fetch; the address is not built from
        // the name instead.
        QVERIFY(plain.getDownloads(linux64(), m_cache.get(), failed, QString()).isEmpty());
        plain.mojangDownloads->artifact = info(QStringLiteral("http://x.example.org/a.jar"), QString());
        QVERIFY(plain.getDownloads(linux64(), m_cache.get(), failed, QString()).isEmpty());
    }

    void localLibraries()
    {
        const QString overrideDir = m_dir->filePath(QStringLiteral("instance/libraries"));
        QVERIFY(QDir().mkpath(overrideDir));
        Library library(QStringLiteral("org.example:mine:1"));
        library.hint = QStringLiteral("local");
        QStringList failed;
        QVERIFY(library.getDownloads(linux64(), m_cache.get(), failed, overrideDir).isEmpty());
        // A local library is looked up by file name directly in the override folder, without the
        // group folders.
        QCOMPARE(failed, QStringList{overrideDir + QStringLiteral("/mine-1.jar")});

        QFile file(overrideDir + QStringLiteral("/mine-1.jar"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Emptied so that the last check sees just what the second call reports. An empty file is
        // enough, since the library needs only to exist.
        failed.clear();
        QVERIFY(library.getDownloads(linux64(), m_cache.get(), failed, overrideDir).isEmpty());
        QVERIFY(failed.isEmpty());
    }

    void currentEntriesAreSkippedUnlessAlwaysStale()
    {
        const QString storage = QStringLiteral("org/example/util/1.2/util-1.2.jar");
        const QString path = m_dir->filePath(QStringLiteral("libraries/") + storage);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("jar");
        // Closing writes out the buffered bytes, so the time read below belongs to the finished
        // file.
        file.close();
        MetaEntryPtr entry = m_cache->resolveEntry(QStringLiteral("libraries"), storage);
        // The entry has to agree with the file on disk, so the hash is taken over the same three
        // bytes and the time is read from the file. Together with the eternal flag and the cleared
        // stale mark this makes the entry current.
        entry->md5sum = QString::fromLatin1(QCryptographicHash::hash("jar", QCryptographicHash::Md5).toHex());
        entry->localChangedTimestamp = QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toUTC().toMSecsSinceEpoch();
        entry->eternal = true;
        entry->setStale(false);
        QVERIFY(m_cache->updateEntry(entry));

        Library library(QStringLiteral("org.example:util:1.2"));
        QStringList failed;
        QVERIFY(library.getDownloads(linux64(), m_cache.get(), failed, QString()).isEmpty());

        // The hint forces a request although the entry is current, and adds UseLocalCopyOnError so
        // that the existing file can serve if the request fails.
        library.hint = QStringLiteral("always-stale");
        const auto requests = library.getDownloads(linux64(), m_cache.get(), failed, QString());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0)->options(),
                 Net::Request::UseLocalCopyOnError | Net::Request::EternalEntry | Net::Request::ApiHeaders);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that it is also destroyed before the folder it points into.
    std::unique_ptr<HttpMetaCache> m_cache;
};

QTEST_GUILESS_MAIN(LibraryDownloadsTest)
#include "LibraryDownloadsTest.moc"
