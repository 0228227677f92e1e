/*
 * Checks a page that shows untrusted HTML against a local test server, a temporary cache directory
 * and files that must stay unread. Painting is what asks for an image, so the tests call grab()
 * and then let the event loop run until a result is written into the image's character format.
 * There, a missing property means pending, a null picture means failed, and a real picture means
 * loaded. init() and cleanup() run around every test and every data row, so server, cache and
 * directory are new each time.
 */
#include "InstalledUiServices.h"
#include "TestEnv.h"

#include "net/HttpMetaCache.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/VariableSizedImageObject.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QScopeGuard>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using Response = TestHttpServer::Response;

namespace {
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        // The cast matters where char is signed: byte 0x80 would otherwise widen to 0xFFFFFF80 and
        // disturb the upper bits.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes that must already exist; the array is not grown. 30000 is 0x7530 and is
// written as 00 00 75 30.
void putBigEndian(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// A small valid PNG whose header claims a picture of width x height.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray bytes = png(2, 2);
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ... , CRC after 13 data bytes.
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    // Must follow both size changes. The checksum covers "IHDR" and its 13 data bytes, so 17 bytes
    // from offset 12, and sits right behind them at 29. With a stale one a decoder could reject
    // the file for its checksum and never look at the size.
    putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

// The character formats of the document's inline images, in order.
QList<QTextCharFormat> imageFormats(QTextDocument* doc)
{
    QList<QTextCharFormat> formats;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().objectType() == QTextFormat::ImageObject) {
                // Neighbouring images with equal formats share one fragment, in which each image
                // is a single character. Two identical images side by side form one fragment of
                // length 2 and have to give two entries.
                for (int i = 0; i < fragment.length(); ++i)
                    formats << fragment.charFormat();
            }
        }
    }
    return formats;
}

// True for a failed image too: the property is then present but holds a null picture. Only a
// pending image lacks it.
bool placed(const QTextCharFormat& format)
{
    return format.hasProperty(VariableSizedImageObject::ImagePixelsProperty);
}

// Null both for a pending and for a failed image, so placed() is needed to tell them apart.
QImage pixels(const QTextCharFormat& format)
{
    return format.property(VariableSizedImageObject::ImagePixelsProperty).value<QImage>();
}

// A named pipe holding a few bytes: opening it for reading would block if
// nobody held its other end, and reading it to the end blocks while we do.
struct Pipe {
    QString path;
    // Stays or becomes -1 when any step of the setup fails, so tests check it before they rely on
    // the pipe.
    int fd = -1;
    QByteArray content = "p { color: red } IMAGE";

    explicit Pipe(const QString& at) : path(at)
    {
        // Opening for reading and writing lets the open succeed on Linux with no other process at
        // the far end, and keeps a writer present. O_NONBLOCK makes left() return at once when the
        // pipe is empty.
        if (::mkfifo(path.toLocal8Bit().constData(), 0600) == 0)
            fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
        if (fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) != content.size())
            fd = -1;
    }
    ~Pipe()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // What is still in the pipe: all of it when nobody read.
    QByteArray left() const
    {
        // Larger than the 22 bytes of content, so one read takes all of it. Reading consumes the
        // bytes, so this gives a meaningful answer once per pipe.
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
    }
};

class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name "open", so it has to remain a slot that takes a
    // single QUrl.
    void open(const QUrl& url) { opened << url; }
};
}  // namespace

// Descriptions come from mod authors: the view lays out and fetches web
// images, and reads nothing local and navigates nowhere, whatever the HTML says.
class ProjectDescriptionPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> net;
    // Holds the pipes, pictures and cache files of a test and deletes them with itself.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<HttpMetaCache> cache;

    // Where a downloaded image is expected: under the base registered in init(), in "images/",
    // named by the hex SHA-1 of the encoded url.
    QString cachedPath(const QUrl& url) const
    {
        return dir->filePath("cache/TestPacks/images/")
               + QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex();
    }
    std::unique_ptr<ProjectDescriptionPage> makePage(const QString& html)
    {
        auto page = std::make_unique<ProjectDescriptionPage>(ProjectDescriptionPage::Services{ .net = installedUiServices().net });
        // Names the cache base that init() registers under the same string.
        page->setMetaEntry("TestPacks");
        // A fixed size keeps the layout, and with it what a grab() paints, the same in each test.
        page->resize(440, 400);
        page->setHtml(html);
        page->show();
        return page;
    }

private slots:
    void init()
    {
        net = std::make_unique<NetFixture>();
        QVERIFY(net->listening());
        dir = std::make_unique<QTemporaryDir>();
        cache = std::make_unique<HttpMetaCache>(dir->filePath("metacache"));
        cache->addBase("TestPacks", dir->filePath("cache/TestPacks"));
        // The environment gets a plain pointer while the fixture keeps the ownership, so cleanup()
        // has to clear it.
        net->env.cache = cache.get();
    }
    void cleanup()
    {
        // The order matters: the pointer goes first so that it never refers to a deleted cache,
        // then the cache, then the directory its paths lie in, and last the server.
        net->env.cache = nullptr;
        cache.reset();
        dir.reset();
        net.reset();
    }

    // Text width 420 and margin 10 leave 400 for the image.
    void intrinsicSize_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("no size, wider than the text") << QSize(800, 600) << 0 << 0 << QSizeF(400, 300);
        QTest::newRow("given width") << QSize(800, 600) << 200 << 0 << QSizeF(200, 150);
        // 100 * 800 / 600 = 133.33, cut down to 133.
        QTest::newRow("given height, truncated") << QSize(800, 600) << 0 << 100 << QSizeF(133, 100);
        // 301 * 400 / 800 = 150.5, which becomes 151.
        QTest::newRow("half a pixel rounds up") << QSize(800, 301) << 0 << 0 << QSizeF(400, 151);
        QTest::newRow("narrow, never enlarged") << QSize(100, 50) << 0 << 0 << QSizeF(100, 50);
        QTest::newRow("both given") << QSize(100, 50) << 300 << 20 << QSizeF(300, 20);
        // The given 800 x 20 is what gets scaled, not the picture's own shape: half the width
        // makes half the height, 10.
        QTest::newRow("both given, too wide") << QSize(100, 50) << 800 << 20 << QSizeF(400, 10);
        // At twice the width the height would be 4000000000, more than an int holds. The result
        // still has the picture's proportions at 400 wide.
        QTest::newRow("given width beyond int") << QSize(1, 2) << 2000000000 << 0 << QSizeF(400, 800);
        QTest::newRow("failed image") << QSize(0, 0) << 200 << 0 << QSizeF(0, 0);
    }
    void intrinsicSize()
    {
        QFETCH(QSize, image);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSizeF, expected);
        QTextDocument doc;
        doc.setTextWidth(420);
        doc.setDocumentMargin(10);
        QTextCharFormat format;
        format.setObjectType(QTextFormat::ImageObject);
        QImage pixels;
        // An empty size leaves the picture null but the property is set all the same, which is the
        // failed case.
        if (!image.isEmpty()) {
            pixels = QImage(image, QImage::Format_RGB32);
            pixels.fill(Qt::red);
        }
        format.setProperty(VariableSizedImageObject::ImagePixelsProperty, pixels);
        // 0 means that the HTML gave no such attribute, so the property is left out rather than
        // set to 0.
        if (width)
            format.setProperty(QTextFormat::ImageWidth, width);
        if (height)
            format.setProperty(QTextFormat::ImageHeight, height);
        VariableSizedImageObject object({});
        QCOMPARE(object.intrinsicSize(&doc, 0, format), expected);
        // Not loaded yet: no room at all.
        QCOMPARE(object.intrinsicSize(&doc, 0, QTextCharFormat()), QSizeF(0, 0));
    }

    // Many paints of a pending image start one download; once placed, paints
    // download nothing, and the file sits in the cache under the url's hash.
    void oneDownloadForManyPaints()
    {
        net->server.setResponse("/a.png", Response::ok(png(800, 600), "image/png"));
        const QUrl url = net->server.url("/a.png");
        auto page = makePage(QStringLiteral("<p>before</p><img src=\"%1\" width=\"200\"><p>after</p>").arg(url.toString()));
        QCOMPARE(imageFormats(page->document()).size(), 1);
        const QString text = page->toPlainText();
        // grab() paints the page at once. No events are processed on purpose between these paints,
        // so the first request is still pending when the next paint asks again.
        for (int i = 0; i < 5; ++i)
            page->grab();
        // value(0) gives a default format if the list is empty, so polling cannot index out of
        // range.
        QTRY_VERIFY(placed(imageFormats(page->document()).value(0)));
        for (int i = 0; i < 5; ++i)
            page->grab();
        QCOMPARE(net->server.requestCount("/a.png"), 1);

        const QTextCharFormat format = imageFormats(page->document()).first();
        QCOMPARE(pixels(format).size(), QSize(800, 600));
        // Placing the picture changes neither the width from the HTML nor the text, and adds no
        // height of its own.
        QCOMPARE(format.intProperty(QTextFormat::ImageWidth), 200);
        QCOMPARE(format.intProperty(QTextFormat::ImageHeight), 0);
        QCOMPARE(page->toPlainText(), text);
        QVERIFY(QFile::exists(cachedPath(url)));

        // A second description with the same image reads the same cache file.
        auto second = makePage(QStringLiteral("<img src=\"%1\">").arg(url.toString()));
        second->grab();
        QTRY_VERIFY(placed(imageFormats(second->document()).value(0)));
        QCOMPARE(pixels(imageFormats(second->document()).first()).size(), QSize(800, 600));
    }

    // A result that arrives after a flush is not written into the document;
    // the next paint asks again.
    void flushDropsLateImages()
    {
        Response slow = Response::ok(png(40, 30), "image/png");
        // Leaves time for flush() to come after the request but before the reply.
        slow.delayMs = 150;
        net->server.setResponse("/slow.png", slow);
        const QUrl url = net->server.url("/slow.png");
        auto page = makePage(QStringLiteral("<img src=\"%1\">").arg(url.toString()));
        page->grab();
        // Makes sure that the download is under way; a flush before it would not test a late
        // result.
        QTRY_COMPARE(net->server.requestCount("/slow.png"), 1);
        page->flush();
        // The cache file is written only once the job has finished.
        QTRY_VERIFY(QFile::exists(cachedPath(url)));
        // Delivers what the finished job may still have queued, so that a late write into the
        // document would be seen by the next line.
        QCoreApplication::processEvents();
        QVERIFY(!placed(imageFormats(page->document()).value(0)));

        page->grab();
        QTRY_VERIFY(placed(imageFormats(page->document()).value(0)));
        QCOMPARE(pixels(imageFormats(page->document()).first()).size(), QSize(40, 30));
    }

    // Local files named by the description are never opened: a named pipe
    // would hang the view, a device or a secret could be shown.
    void readsNoLocalFile()
    {
        Pipe pipe(dir->filePath("pipe"));
        QVERIFY(pipe.fd >= 0);
        // A real picture that would decode if it were opened, so reading it would show as a placed
        // image. For the pipe, missing bytes are the sign.
        const QString realPng = dir->filePath("real.png");
        {
            QFile file(realPng);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(png(20, 20));
        }
        const QString fileUrl = QUrl::fromLocalFile(pipe.path).toString();
        // Names the pipe and the picture both as file urls and as bare paths, through stylesheets,
        // an import, backgrounds and image tags. The empty src makes the fifth image.
        const QString html = QStringLiteral("<html><head>"
                                            "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                                            "<link rel=\"stylesheet\" type=\"text/css\" href=\"%2\">"
                                            "<style>@import url(%1);</style></head>"
                                            "<body style=\"background-image: url(%2)\">"
                                            "<p style=\"background-image: url(%1)\">text</p>"
                                            "<table background=\"%2\"><tr><td>cell</td></tr></table>"
                                            "<img src=\"%1\"><img src=\"%2\"><img src=\"%3\">"
                                            "<img src=\"%4\"><img src=\"\"></body></html>")
                                 .arg(fileUrl, pipe.path, QUrl::fromLocalFile(realPng).toString(), realPng);
        auto page = makePage(html);
        // The first paint would start any load, the event loop would deliver its result, and the
        // second paint would use it.
        page->grab();
        QCoreApplication::processEvents();
        page->grab();

        QCOMPARE(pipe.left(), pipe.content);
        const auto formats = imageFormats(page->document());
        QCOMPARE(formats.size(), 5);
        for (const auto& format : formats)
            QVERIFY(!placed(format));
        QVERIFY(net->server.requests().isEmpty());
        // No image takes room, so nothing makes the document wider than its text width.
        QCOMPARE(page->document()->documentLayout()->documentSize().width(), qreal(page->document()->textWidth()));
    }

    // Web images that are too large, or that redirect to a local file, fail:
    // they take no room and nothing is read or kept.
    void refusesHostileImages()
    {
        Pipe pipe(dir->filePath("pipe"));
        QVERIFY(pipe.fd >= 0);
        // A failing url is settled at its first failure. The value goes away with the fixture,
        // which init() builds anew.
        net->env.retryLimit = 0;
        // A tiny file whose header claims 30000 x 30000 pixels, about 3.6 GB at four bytes each,
        // so the refusal must not wait for a full decode.
        net->server.setResponse("/huge.png", Response::ok(pngDeclaring(30000, 30000), "image/png"));
        // One pixel above the largest side that is shown, while /edge.png lies exactly on it.
        net->server.setResponse("/wide.png", Response::ok(png(8193, 1), "image/png"));
        net->server.setResponse("/edge.png", Response::ok(png(8192, 1), "image/png"));
        Response big = Response::streamed(20 * 1024 * 1024);
        big.header("Content-Type", "image/png");
        net->server.setResponse("/big.png", big);
        net->server.setResponse("/redirect.png",
                                Response::redirect(302, QUrl::fromLocalFile(pipe.path).toEncoded()));
        // The order counts: the loop below takes the first four as failures, and index 4 has to be
        // the picture that is shown.
        const QStringList paths = { "/huge.png", "/wide.png", "/big.png", "/redirect.png", "/edge.png" };
        QString html;
        for (const QString& path : paths)
            html += QStringLiteral("<img src=\"%1\">").arg(net->server.url(path).toString());
        auto page = makePage(html);
        page->grab();

        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto formats = imageFormats(page->document());
                // A failure counts as placed as well, so this waits until each image is settled
                // either way. An empty list would pass here, hence the size check after it.
                return std::all_of(formats.begin(), formats.end(), placed);
            }(),
            20000);
        const auto formats = imageFormats(page->document());
        QCOMPARE(formats.size(), paths.size());
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(pixels(formats[i]).isNull(), qPrintable(paths[i]));
            QCOMPARE(VariableSizedImageObject({}).intrinsicSize(page->document(), 0, formats[i]), QSizeF(0, 0));
        }
        // The largest side allowed is still shown.
        QCOMPARE(pixels(formats[4]).size(), QSize(8192, 1));
        // The body of 20 MiB was refused, and no part of it may remain under its cache name.
        QVERIFY(!QFile::exists(cachedPath(net->server.url("/big.png"))));
        QCOMPARE(pipe.left(), pipe.content);
    }

    // Web links go to the desktop's browser; nothing else is followed, and
    // the view itself never loads a link.
    void links_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.invalid/mod" << true;
        QTest::newRow("http") << "http://example.invalid/mod" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "other.html" << false;
        // Like the relative link this has no scheme, so it is not a web link, even though it could
        // only lead within the page.
        QTest::newRow("fragment") << "#top" << false;
    }
    void links()
    {
        QFETCH(QString, href);
        QFETCH(bool, opened);
        LinkRecorder recorder;
        // "file" is handled too, so that a followed file link would land in the recorder instead
        // of reaching the desktop.
        for (const char* scheme : { "http", "https", "file" })
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        // Runs on each way out, also when a QCOMPARE returns early. It is declared after the
        // recorder and so unsets the handlers while that object still exists.
        const auto unset = qScopeGuard([] {
            for (const char* scheme : { "http", "https", "file" })
                QDesktopServices::unsetUrlHandler(scheme);
        });
        auto page = makePage(QStringLiteral("<p><a href=\"%1\">a long enough link</a></p>").arg(href));
        QCoreApplication::processEvents();
        QTextCursor cursor(page->document());
        // Position 3 lies inside the link's text. cursorRect() gives viewport coordinates, so the
        // click goes to the viewport and not to the page.
        cursor.setPosition(3);
        const QPoint at = page->cursorRect(cursor).center();
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at);

        QCOMPARE(recorder.opened, opened ? QList<QUrl>{ QUrl(href) } : QList<QUrl>{});
        // An empty source and unchanged text show that the view did not navigate, even for links
        // that were opened outside.
        QCOMPARE(page->source(), QUrl());
        QCOMPARE(page->toPlainText(), QStringLiteral("a long enough link"));
    }
};

// The pages and grab() need the QApplication created here.
QTEST_MAIN(ProjectDescriptionPageTest)
#include "ProjectDescriptionPageTest.moc"
