/*
 * Checks the path depth helpers and the linker that turns a source and destination, or a ready
 * list of pairs, into symbolic or hard links. The linking tests set the linker's public fields,
 * run it, and then compare its signals, counters and the tree on disk, so a counter that disagrees
 * with the disk is caught. Each slot ending in _data fills a table first, and the slot of the same
 * name then runs once per row. The helper tests start a run that talks over a local socket and
 * play the other end themselves on the same thread, so they must keep the event loop turning for
 * anything to arrive.
 */
#include "support/TestFiles.h"

#include "core/FileLink.h"
#include "core/FileSystem.h"
#include "core/Filters.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Trees here show where each symbolic link points and which files are hard-linked.
constexpr TestFiles::TreeMarks kLinkMarks{ .linkTargets = true, .hardLinks = true };

// A root with a top-level file, a folder of two files, a hidden file and an empty folder.
void makeSource(const QString& root)
{
    // QVERIFY returns from the function it stands in, so a failed write here ends makeSource and
    // marks the test failed, but the calling test still goes on.
    QVERIFY(TestFiles::write(root + "/a.txt", "a"));
    QVERIFY(TestFiles::write(root + "/sub/x.txt", "x"));
    QVERIFY(TestFiles::write(root + "/sub/y.txt", "y"));
    QVERIFY(TestFiles::write(root + "/.hidden", "h"));
    // The empty folder holds no file to link, which is why "dst/empty" appears in none of the
    // expected trees of linkTree.
    QDir().mkpath(root + "/empty");
}

}  // namespace

class FileLinkTest : public QObject {
    Q_OBJECT

private slots:
    void folderDepth_data()
    {
        // Values streamed into a row are matched to the columns by position, and their types must
        // be those that QFETCH later asks for.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("depth");
        QTest::newRow("empty") << "" << 0;
        // The last component is not counted: a bare name has depth 0, and "a/b/c.txt" has depth 2
        // for "a" and "b".
        QTest::newRow("bare name") << "c.txt" << 0;
        QTest::newRow("two folders") << "a/b/c.txt" << 2;
        QTest::newRow("dot") << "a/./b/c.txt" << 2;
        // The path is resolved before it is counted: "a/../b/c.txt" comes down to "b/c.txt", which
        // leaves one folder.
        QTest::newRow("dot-dot") << "a/../b/c.txt" << 1;
        // The leading slash adds no level, so only "abs" and "dir" count.
        QTest::newRow("absolute") << "/abs/dir/file" << 2;
        QTest::newRow("doubled separators") << "a//b/c" << 2;
    }

    void folderDepth()
    {
        QFETCH(QString, path);
        QFETCH(int, depth);
        QCOMPARE(FS::folderDepth(path), depth);
    }

    void truncateToDepth_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("expected");
        // The depth is the zero-based level of the last folder kept, so depth 0 of "a/b/c.txt"
        // keeps one folder, "a", and depth 1 of "x/y/z/f.txt" keeps two, "x/y".
        QTest::newRow("top folder") << "a/b/c.txt" << 0 << "a";
        QTest::newRow("second level") << "x/y/z/f.txt" << 1 << "x/y";
        QTest::newRow("absolute, depth 1") << "/abs/dir/file" << 1 << "/abs/dir";
        QTest::newRow("absolute, depth 0") << "/abs/dir/file" << 0 << "/abs";
        // The file name is never part of the result: depth 2 would reach "c.txt", and the answer
        // stops at "a/b".
        QTest::newRow("depth at the file's own level") << "a/b/c.txt" << 2 << "a/b";
        QTest::newRow("empty path") << "" << 1 << "";
        QTest::newRow("negative depth") << "a/b/c.txt" << -1 << "";
        // The "./" survives in the result, so the text returned is still a prefix of the text
        // passed in.
        QTest::newRow("leading dot kept") << "./a/b.txt" << 1 << "./a";
    }

    void truncateToDepth()
    {
        QFETCH(QString, path);
        QFETCH(int, depth);
        QFETCH(QString, expected);
        QCOMPARE(FS::truncateToDepth(path, depth), expected);
    }

    void linkPairDebugForm()
    {
        // This is the check itself: a message announced here that does not arrive word for word
        // fails the test, so no comparison follows. It has to be registered before the output is
        // made.
        QTest::ignoreMessage(QtDebugMsg, R"(LinkPair{ src: "/s/a" , dst: "/d/a" })");
        qDebug() << LinkPair{ "/s/a", "/d/a" };
    }

    void linkTree_data()
    {
        QTest::addColumn<bool>("recurse");
        QTest::addColumn<bool>("hardLinks");
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<PathFilter>("filter");
        QTest::addColumn<bool>("whitelist");
        QTest::addColumn<QString>("refusedPath");
        // Entries below out/, with "$S" standing for the absolute source root.
        QTest::addColumn<QStringList>("tree");

        // In these entries a trailing "/" marks a folder, "@" is followed by the target of a
        // symbolic link, and "#" marks a hard-linked file. Without recursion the destination
        // itself becomes one link to the whole source.
        QTest::newRow("folder root, not recursive")
            << false << false << -1 << PathFilter() << false << "" << QStringList{ "dst@$S" };
        QTest::newRow("every file, no depth limit")
            << true << false << -1 << PathFilter() << false << ""
            << QStringList{ "dst/", "dst/.hidden@$S/.hidden", "dst/a.txt@$S/a.txt", "dst/sub/",
                            "dst/sub/x.txt@$S/sub/x.txt", "dst/sub/y.txt@$S/sub/y.txt" };
        // At depth 0 both "sub/x.txt" and "sub/y.txt" shorten to "sub", which must be linked once,
        // not twice. Three links result: ".hidden", "a.txt" and "sub".
        QTest::newRow("depth 0 links sub-folders whole")
            << true << false << 0 << PathFilter() << false << ""
            << QStringList{ "dst/", "dst/.hidden@$S/.hidden", "dst/a.txt@$S/a.txt", "dst/sub@$S/sub" };
        // The filter is asked about the shortened path: "sub" matches although neither "sub/x.txt"
        // nor "sub/y.txt" would, and the whole folder is left out.
        QTest::newRow("depth 0 with the truncated folder refused")
            << true << false << 0 << Filters::equals("sub") << false << "sub"
            << QStringList{ "dst/", "dst/.hidden@$S/.hidden", "dst/a.txt@$S/a.txt" };
        // With whitelist set the filter's meaning is turned round: a match is what lets a path in,
        // so ".hidden" and "a.txt" drop out.
        QTest::newRow("whitelist of one folder")
            << true << false << -1 << Filters::startsWith("sub/") << true << ""
            << QStringList{ "dst/", "dst/sub/", "dst/sub/x.txt@$S/sub/x.txt", "dst/sub/y.txt@$S/sub/y.txt" };
        // A hard link is made per file, not for a folder, so the linker has to walk the tree and
        // switches its own recurse flag on. The test checks that flag after the run.
        QTest::newRow("hard links recurse even when told not to")
            << false << true << -1 << PathFilter() << false << ""
            << QStringList{ "dst/", "dst/.hidden#", "dst/a.txt#", "dst/sub/", "dst/sub/x.txt#", "dst/sub/y.txt#" };
    }

    void linkTree()
    {
        QFETCH(bool, recurse);
        QFETCH(bool, hardLinks);
        QFETCH(int, maxDepth);
        QFETCH(PathFilter, filter);
        QFETCH(bool, whitelist);
        QFETCH(QString, refusedPath);
        QFETCH(QStringList, tree);

        QTemporaryDir tmp;
        const QString source = tmp.filePath("src");
        makeSource(source);
        // The parent "out" does not exist yet. The real run has to create it, and the dry run is
        // checked by its absence.
        FS::create_link linker(source, tmp.filePath("out/dst"));
        linker.recurse = recurse;
        linker.hardLinks = hardLinks;
        linker.max_depth = maxDepth;
        linker.filter = filter;
        linker.whitelist = whitelist;
        QSignalSpy linked(&linker, &FS::create_link::fileLinked);
        QSignalSpy failed(&linker, &FS::create_link::linkFailed);

        // Passing true asks for a dry run: the links are planned and can be counted, but nothing
        // is created and no fileLinked signal is sent.
        QVERIFY(linker(true));
        // Kept for comparison with the real run on the same object. That run must plan afresh and
        // not add to the old plan, or totalToLink() would come out doubled.
        const qsizetype planned = linker.totalToLink();
        QVERIFY(!QFileInfo::exists(tmp.filePath("out")));
        QCOMPARE(linked.count(), 0);

        // Registered after the dry run, so it is the real run that must log the refusal. In rows
        // without a refused path nothing is announced, since an expected message that never comes
        // would fail the row.
        if (!refusedPath.isEmpty()) {
            const QByteArray line = "path \"" + refusedPath.toUtf8() + "\" in black list or not in whitelist";
            QTest::ignoreMessage(QtDebugMsg, line.constData());
        }
        QVERIFY(linker());
        QCOMPARE(failed.count(), 0);
        QCOMPARE(linked.count(), planned);
        QCOMPARE(linker.linkedCount, planned);
        QCOMPARE(linker.totalToLink(), planned);
        QVERIFY(!linker.lastError);
        if (hardLinks)
            QVERIFY(linker.recurse);

        // Link targets are absolute and the temporary folder differs on each run, so "$S" is
        // filled in here. List comparison depends on order, hence the sort once the real paths are
        // in place.
        QStringList expected;
        for (const QString& entry : tree)
            expected.append(QString(entry).replace("$S", QDir(source).absolutePath()));
        expected.sort();
        QCOMPARE(TestFiles::tree(tmp.filePath("out"), kLinkMarks), expected);
    }

    void dryRunOfMissingSource()
    {
        QTemporaryDir tmp;
        FS::create_link linker(tmp.filePath("missing"), tmp.filePath("dst"));
        QSignalSpy linked(&linker, &FS::create_link::fileLinked);
        QVERIFY(linker(true));
        // A source that does not exist is still planned as a single link. Planning does not report
        // it as an error, and the dry run returns true.
        QCOMPARE(linker.totalToLink(), 1);
        QCOMPARE(linked.count(), 0);
        QVERIFY(!QFileInfo::exists(tmp.filePath("dst")));
    }

    void singleFileAskedWithEmptyPath()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("one.txt"), "one"));
        FS::create_link linker(tmp.filePath("one.txt"), tmp.filePath("d/link.txt"));
        // A source that is itself a file is put to the filter as an empty relative path. "one.txt"
        // is not "anything", so with a whitelist it is only the "or empty" half of this filter
        // that lets the file through.
        linker.filter = Filters::equalsOrEmpty("anything");
        linker.whitelist = true;
        QVERIFY(linker());
        QCOMPARE(linker.linkedCount, 1);
        QCOMPARE(QFileInfo(tmp.filePath("d/link.txt")).symLinkTarget(), tmp.filePath("one.txt"));
    }

    void existingDestinationStopsTheRun()
    {
        QTemporaryDir tmp;
        QList<LinkPair> pairs;
        for (const QString& name : QStringList{ "a", "b", "c" }) {
            QVERIFY(TestFiles::write(tmp.filePath("s/" + name)));
            pairs.append({ tmp.filePath("s/" + name), tmp.filePath("d/" + name) });
        }
        // An ordinary file already stands where the second of three links should go. "a" is
        // linked, "b" fails with EEXIST, and "c" is not attempted, which gives a count of 1.
        QVERIFY(TestFiles::write(tmp.filePath("d/b"), "old"));
        FS::create_link linker(pairs);
        QSignalSpy linked(&linker, &FS::create_link::fileLinked);
        QSignalSpy failed(&linker, &FS::create_link::linkFailed);

        // Only the start of the warning is fixed by the pattern; the rest of the text may vary.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to link files: "));
        QVERIFY(!linker());
        QCOMPARE(linker.linkedCount, 1);
        QCOMPARE(linked.count(), 1);
        QCOMPARE(failed.count(), 1);
        // The arguments of linkFailed are source, destination, message and error number, in that
        // order. The message at index 2 is not compared here.
        QCOMPARE(failed.at(0).at(0).toString(), tmp.filePath("s/b"));
        QCOMPARE(failed.at(0).at(1).toString(), tmp.filePath("d/b"));
        QCOMPARE(failed.at(0).at(3).toInt(), EEXIST);
        QCOMPARE(linker.lastError, std::errc::file_exists);
        // Links made before the failure stay, as there is no rollback, and the file in the way is
        // not replaced.
        QVERIFY(QFileInfo(tmp.filePath("d/a")).isSymLink());
        QVERIFY(!QFileInfo(tmp.filePath("d/b")).isSymLink());
        QVERIFY(!QFileInfo::exists(tmp.filePath("d/c")));
    }

    void stopRequestEndsTheRunBetweenLinks()
    {
        QTemporaryDir tmp;
        QList<LinkPair> pairs;
        for (const QString& name : QStringList{ "a", "b", "c" }) {
            QVERIFY(TestFiles::write(tmp.filePath("s/" + name)));
            pairs.append({ tmp.filePath("s/" + name), tmp.filePath("d/" + name) });
        }
        FS::create_link linker(pairs);
        // The linker asks this between links. After "a" the count is 1, the answer turns true, and
        // "b" is not made. The reference to linker holds because the callback is stored in the
        // linker itself.
        linker.stopRequested = [&linker] { return linker.linkedCount == 1; };
        // A stopped run returns false just as a failed one does, so the stopped flag is what tells
        // them apart.
        QVERIFY(!linker());
        QVERIFY(linker.stopped);
        QCOMPARE(linker.linkedCount, 1);
        QVERIFY(QFileInfo(tmp.filePath("d/a")).isSymLink());
        QVERIFY(!QFileInfo(tmp.filePath("d/b")).isSymLink());

        // The next run starts afresh.
        linker.stopRequested = {};
        // The link "d/a" of the first run has to go, or the second run would end there because its
        // destination exists.
        QDir(tmp.filePath("d")).removeRecursively();
        QVERIFY(linker());
        QVERIFY(!linker.stopped);
        // Three and not four: the counter starts from zero on each run.
        QCOMPARE(linker.linkedCount, 3);
    }

    void helperArguments_data()
    {
        QTest::addColumn<bool>("hardLinks");
        QTest::addColumn<QString>("arguments");
        QTest::newRow("symbolic") << false << "-s srv -H false";
        QTest::newRow("hard") << true << "-s srv -H true";
    }

    void helperArguments()
    {
        QFETCH(bool, hardLinks);
        QFETCH(QString, arguments);
        // The process object is only built and asked for its command line; it is not started here.
        FS::ExternalLinkFileProcess process("srv", hardLinks);
        QCOMPARE(process.helperArguments(), arguments);
        QVERIFY(process.helperProgram().endsWith("_filelink"));
    }

    void pairsBlockCountsBytes()
    {
        // The non-ASCII letters make byte and character counts differ: QDataStream stores a
        // QString as a 4-byte length and two bytes per UTF-16 unit, so the five characters of
        // "/s/é✓" take 14 bytes. The second pair holds a null and an empty string, which the
        // format keeps apart.
        const QList<LinkPair> pairs{ { "/s/é✓", "/d/é✓" }, { QString(), "" } };
        const QByteArray block = FS::encodeLinkPairsBlock(pairs);
        QDataStream in(block);
        quint32 size = 0;
        quint32 count = 0;
        in >> size >> count;
        // The leading size leaves out its own four bytes but includes the count. Here that is 4
        // for the count, 28 for the first pair and 8 for the second, so 40 in a block of 44 bytes.
        QCOMPARE(qsizetype(size), block.size() - 4);
        QCOMPARE(count, 2u);
        QList<LinkPair> decoded;
        for (quint32 i = 0; i < count; ++i) {
            LinkPair pair;
            in >> pair.src >> pair.dst;
            decoded.append(pair);
        }
        // An Ok status shows that no read ran past the end, and atEnd() that nothing is left over.
        // Together they pin the exact length of the block.
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(decoded.at(0).src, pairs.at(0).src);
        QCOMPARE(decoded.at(0).dst, pairs.at(0).dst);
        QVERIFY(decoded.at(1).src.isNull());
        QVERIFY(decoded.at(1).dst.isEmpty());
    }

    void helperIsNeverStartedOnLinux()
    {
        QTemporaryDir tmp;
        makeSource(tmp.filePath("src"));
        FS::create_link linker(tmp.filePath("src"), tmp.filePath("dst"));
        QSignalSpy finished(&linker, &FS::create_link::finishedPrivileged);
        QTest::ignoreMessage(QtDebugMsg, "Process exited");
        // The run is chained on signals: nothing of it, nor anything else queued
        // on this thread, happens before the call returns.
        bool queuedRan = false;
        // A zero timer fires as soon as the event loop turns, so it would expose a runWithHelper
        // that spins a nested loop before it returns.
        QTimer::singleShot(0, this, [&queuedRan] { queuedRan = true; });
        linker.runWithHelper(QString());
        QVERIFY(!queuedRan);
        QCOMPARE(finished.count(), 0);
        // The wait runs the event loop, which lets the chained steps proceed. The signal must come
        // even though no helper runs.
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!linker.helperSucceededForTests());
        // The four files of makeSource, counted one by one, since the empty folder adds nothing.
        // The plan is made even though no link follows.
        QCOMPARE(linker.totalToLink(), 4);
        QCOMPARE(linker.linkedCount, 0);
        QVERIFY(!QFileInfo::exists(tmp.filePath("dst")));

        // A second run sets up its server again.
        QTest::ignoreMessage(QtDebugMsg, "Process exited");
        linker.runWithHelper(QString());
        QVERIFY(finished.wait(10000));
        // The spy keeps counting across runs, so the second run brings it to 2.
        QCOMPARE(finished.count(), 2);
        QVERIFY(!linker.helperSucceededForTests());
    }

    void helperProtocol()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/é.txt"), "e"));
        QVERIFY(TestFiles::write(tmp.filePath("src/b.txt"), "b"));
        FS::create_link linker(tmp.filePath("src"), tmp.filePath("dst"));
        // Files directly in the source have no folder to shorten to, so depth 0 still yields one
        // pair for each of the two files.
        linker.max_depth = 0;
        QSignalSpy linked(&linker, &FS::create_link::fileLinked);
        QSignalSpy failed(&linker, &FS::create_link::linkFailed);
        linker.runWithHelper(QString());
        // The server name must be set by the time the call returns, since a client needs it to
        // connect.
        QVERIFY(!linker.helperServerNameForTests().isEmpty());

        QLocalSocket client;
        client.connectToServer(linker.helperServerNameForTests());
        QVERIFY(client.waitForConnected(10000));

        // Exactly one block: its size, then the planned pairs.
        // The server runs on this thread, so wait with the event loop turning.
        QByteArray received;
        quint32 size = 0;
        // Called again and again while the event loop turns. Data may come in pieces, so it is
        // gathered in received and the size is read from the start each time. With fewer than four
        // bytes the size is unknown and the answer is false.
        const auto blockComplete = [&] {
            received += client.readAll();
            if (received.size() >= 4)
                QDataStream(received) >> size;
            return received.size() >= 4 && received.size() >= 4 + qsizetype(size);
        };
        QTRY_VERIFY(blockComplete());
        // Equality, not just enough bytes: anything sent after the block would show up here.
        QCOMPARE(received.size(), 4 + qsizetype(size));
        QDataStream in(received);
        quint32 count = 0;
        in >> size >> count;
        QCOMPARE(count, 2u);
        QList<LinkPair> sent;
        for (quint32 i = 0; i < count; ++i) {
            LinkPair pair;
            in >> pair.src >> pair.dst;
            sent.append(pair);
        }
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(sent.size(), linker.plannedLinks.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            QCOMPARE(sent.at(i).src, linker.plannedLinks.at(i).src);
            QCOMPARE(sent.at(i).dst, linker.plannedLinks.at(i).dst);
        }

        // The results, one made and one failed, sent in two pieces.
        QByteArray body;
        {
            // A result is source, destination, error text and error number, and number 0 means the
            // link was made. The stream writes into body through a pointer, so its scope ends
            // before body is measured.
            QDataStream out(&body, QIODevice::WriteOnly);
            out << quint32(2);
            out << sent.at(0).src << sent.at(0).dst << QString() << qint32(0);
            out << sent.at(1).src << sent.at(1).dst << QString("Access denied") << qint32(5);
        }
        QByteArray reply;
        // The reply is framed like the block received: a 4-byte size that does not count itself,
        // then the body.
        QDataStream(&reply, QIODevice::WriteOnly) << quint32(body.size());
        reply += body;
        const qsizetype half = reply.size() / 2;
        client.write(reply.left(half));
        QVERIFY(client.waitForBytesWritten(10000));
        // Half a block is never taken for results, whenever it is read.
        QCoreApplication::processEvents();
        QVERIFY(linker.helperResults.isEmpty());

        client.write(reply.mid(half));
        QVERIFY(client.waitForBytesWritten(10000));
        QTRY_COMPARE(linker.helperResults.size(), 2);
        // gotResults says that a whole reply was read, not that it was good. One failed link is
        // enough to deny success, while linkedCount still counts the one that was made.
        QVERIFY(linker.gotResults);
        QVERIFY(!linker.helperSucceededForTests());
        QCOMPARE(linker.linkedCount, 1);
        QCOMPARE(linked.count(), 1);
        QCOMPARE(linked.at(0).at(1).toString(), sent.at(0).dst);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(2).toString(), QString("Access denied"));
        QCOMPARE(failed.at(0).at(3).toInt(), 5);
        // After the results the linker's side closes the connection, which the client sees as a
        // change of state.
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    }

    void helperResultCutOffIsDropped()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/a")));
        FS::create_link linker(tmp.filePath("src"), tmp.filePath("dst"));
        linker.runWithHelper(QString());
        QLocalSocket client;
        client.connectToServer(linker.helperServerNameForTests());
        QVERIFY(client.waitForConnected(10000));

        // Announces two results but the second stops inside its destination.
        QByteArray body;
        {
            QDataStream out(&body, QIODevice::WriteOnly);
            out << quint32(2) << QString("/s/a") << QString("/d/a") << QString() << qint32(0);
            out << QString("/s/b");
            // Where a string belongs, these four bytes are read as its length: 100 bytes announced
            // and none behind them, so the stream runs out inside the second result.
            out << quint32(100);
        }
        QByteArray reply;
        // The size prefix matches the body, so the block counts as fully received and the fault
        // shows up only while its contents are decoded.
        QDataStream(&reply, QIODevice::WriteOnly) << quint32(body.size());
        client.write(reply + body);
        QVERIFY(client.waitForBytesWritten(10000));
        QTRY_VERIFY(linker.gotResults);
        // The first result was read whole and is kept and counted; the half-read second one is
        // dropped, not kept with empty fields.
        QCOMPARE(linker.helperResults.size(), 1);
        QCOMPARE(linker.helperResults.at(0).dst, QString("/d/a"));
        QCOMPARE(linker.linkedCount, 1);
    }
};

// Provides a QCoreApplication without a display, which the timers and local sockets above need for
// their event loop.
QTEST_GUILESS_MAIN(FileLinkTest)
#include "FileLinkTest.moc"
