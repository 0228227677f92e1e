/*
 * Runs the news checker against a feed on a local test server and checks its entries, signals and
 * error text. Each test gets a new server, cache and folder from init(), puts a body on the server
 * with serve(), makes a checker and drives it, mostly through load(), which waits for success or
 * failure. The checker borrows the network objects, so it lives as a local that is gone before
 * cleanup() runs.
 */
#include "InstalledUiServices.h"
#include "net/HttpMetaCache.h"
#include "support/TestEnv.h"
#include "ui/news/NewsChecker.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The entries go into the Atom wrapper unescaped, so a caller passes finished XML.
QByteArray feed(const QByteArray& entries)
{
    return R"(<?xml version="1.0" encoding="utf-8"?><feed xmlns="http://www.w3.org/2005/Atom"><title>Site</title>)" +
           entries + "</feed>";
}

}  // namespace

class NewsCheckerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> m_net;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HttpMetaCache> m_cache;

    std::unique_ptr<NewsChecker> checker()
    {
        return std::make_unique<NewsChecker>(&m_net->nam, m_net->server.url("/feed/feed.xml").toString(),
                                             NewsChecker::Services{ installedUiServices().net });
    }

    // Gives true only for a loaded signal. A failure and a ten second timeout both give false, so
    // tests that expect a failure check the error text too.
    static bool load(NewsChecker& checker)
    {
        // Both spies are connected before the reload, so a signal sent from within reloadNews() is
        // counted as well.
        QSignalSpy loaded(&checker, &NewsChecker::newsLoaded);
        QSignalSpy failed(&checker, &NewsChecker::newsLoadingFailed);
        checker.reloadNews();
        return QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }, 10000) && !loaded.isEmpty();
    }

    void serve(const QByteArray& body)
    {
        m_net->server.setResponse("/feed/feed.xml", TestHttpServer::Response::ok(body, "application/atom+xml"));
    }

private slots:
    void init()
    {
        m_net = std::make_unique<NetFixture>();
        QVERIFY(m_net->listening());
        m_dir = std::make_unique<QTemporaryDir>();
        m_cache = std::make_unique<HttpMetaCache>(m_dir->filePath("metacache"));
        m_cache->addBase("feed", m_dir->filePath("cache/feed"));
        // The environment keeps a plain pointer; the cache stays owned by m_cache.
        m_net->env.cache = m_cache.get();
    }

    void cleanup()
    {
        // The network goes first because its environment points at the cache, and the folder goes
        // last because the cache's files lie in it.
        m_net.reset();
        m_cache.reset();
        m_dir.reset();
    }

    void entries()
    {
        // The first title holds escaped tags, which come back decoded once as text. The second
        // entry has neither a title, content nor id of its own: its title is found inside the
        // summary, the content gets a stock text and the link stays empty.
        serve(feed(R"(<entry><title>First &lt;b&gt;news&lt;/b&gt;</title><content>Body</content><id>https://example.invalid/1</id></entry>
<entry><author><name>x</name></author><summary><title>Nested</title></summary></entry>)"));
        auto news = checker();
        QVERIFY(load(*news));
        const QList<NewsEntryPtr> list = news->getNewsEntries();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0]->title, QString("First <b>news</b>"));
        QCOMPARE(list[0]->content, QString("Body"));
        QCOMPARE(list[0]->link, QString("https://example.invalid/1"));
        QCOMPARE(list[1]->title, QString("Nested"));
        QCOMPARE(list[1]->content, QString("No content."));
        QCOMPARE(list[1]->link, QString());
        QCOMPARE(news->getLastLoadErrorMsg(), QString());
    }

    void emptyFeed()
    {
        serve(feed(""));
        auto news = checker();
        QVERIFY(load(*news));
        QVERIFY(news->getNewsEntries().isEmpty());
    }

    void refusedFeedsKeepOldEntries_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The last closing tag lacks its ">", so the document never ends properly.
        QTest::newRow("malformed") << QByteArray("<feed><entry><title>x</title></feed");
        QTest::newRow("doctype") << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE feed [<!ENTITY a "aaaa">]>)"
                                               R"(<feed><entry><title>&a;</title></entry></feed>)");
        // The content alone is as long as the limit, so the tags around it push the body over.
        QTest::newRow("over 4 MiB") << feed("<entry><title>big</title><content>" +
                                            QByteArray(NewsChecker::maxFeedSize, 'x') + "</content></entry>");
    }

    void refusedFeedsKeepOldEntries()
    {
        QFETCH(QByteArray, body);
        serve(feed("<entry><title>Old</title></entry>"));
        auto news = checker();
        QVERIFY(load(*news));
        serve(body);
        // A fresh cached copy is not fetched again; the feed changed on the server.
        m_cache->resolveEntry("feed", "feed.xml")->setStale(true);
        // A timeout would also make load() false; the error prefix on the next line shows that the
        // body was refused.
        QVERIFY(!load(*news));
        QVERIFY(news->getLastLoadErrorMsg().startsWith("Error parsing RSS feed XML. "));
        QCOMPARE(news->getNewsEntries().size(), 1);
        QCOMPARE(news->getNewsEntries()[0]->title, QString("Old"));
    }

    void doubleReloadStartsOneDownload()
    {
        serve(feed("<entry><title>A</title></entry>"));
        auto news = checker();
        // This test watches the signal itself, since load() would wait for the first download
        // before a second reload could overlap it.
        QSignalSpy loaded(news.get(), &NewsChecker::newsLoaded);
        news->reloadNews();
        // Checked straight after the call, with no event loop in between, so the second reload
        // surely meets a running load.
        QVERIFY(news->isLoadingNews());
        news->reloadNews();
        QVERIFY(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000));
        QCOMPARE(m_net->server.requestCount("/feed/feed.xml"), 1);
        QVERIFY(!news->isLoadingNews());
    }

    void failureText()
    {
        m_net->server.setResponse("/feed/feed.xml", TestHttpServer::Response::withStatus(404));
        auto news = checker();
        QSignalSpy failed(news.get(), &NewsChecker::newsLoadingFailed);
        QVERIFY(!load(*news));
        QCOMPARE(failed.count(), 1);
        QVERIFY(news->getLastLoadErrorMsg().startsWith("Failed to load news RSS feed:\n"));
        // The signal carries the same text that the checker keeps for later.
        QCOMPARE(failed.at(0).at(0).toString(), news->getLastLoadErrorMsg());
    }
};

QTEST_MAIN(NewsCheckerTest)
#include "NewsCheckerTest.moc"
