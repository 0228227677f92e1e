/*
 * Checks which version ranges admit Minecraft 1.21.11 and what text checkFabricModFile() answers
 * for a jar, where an empty text means accepted. The slots go from bare range values to
 * well-formed jars, and then to damaged, oversized and non-regular files. Jars that need exact
 * control over their bytes come from ContentFixtures::storedZip() or are put together with put16()
 * and put32(). All files share one temporary folder, so each slot and row uses a file name of its
 * own.
 */
#include "ContentFixtures.h"

#include "content/FabricModCheck.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

class FabricModCheckTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void ranges_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("admits");
        // A space joins bounds that must all hold, while || needs one side only: in the last range
        // >=1.21.12 fails but 1.21.11 matches. "~1.21" stays within 1.21, and "^1.0.0" within
        // major version 1.
        for (const char* yes : {"*", " * ", ">=1.21", ">=1.21.11", "1.21.11", "=1.21.11", "~1.21", "~1.21.5", "^1.0.0",
                                "1.21.x", "1.x", "1.*", ">=1.20 <1.22", ">=1.21.12 || 1.21.11"})
            QTest::addRow("admits %s", yes) << QString::fromLatin1(yes) << true;
        // A bare "1.21" is an exact version and not a prefix, unlike "1.21.x". An empty range, or
        // an empty side after ||, does not count as a wildcard. A pre-release tag, a leading v or
        // a fourth number is refused even where the numbers would fit, as in ">=1.21-alpha".
        for (const char* no : {"1.21", "~1", ">1.21.11", "<1.21.11", "1.21.10", ">=1.22", "^2.0.0", "~1.20",
                               ">=1.21.12 ||", "", "1.21.11-rc.1", ">=1.21-alpha", "v1.21.11", "1.21.11.0",
                               // A caret keeps to its major version, also to major 0.
                               "^0.x", "^0.21", "^0.21.11", "^0.0.0", "^0"})
            QTest::addRow("refuses '%s'", no) << QString::fromLatin1(no) << false;
    }
    void ranges()
    {
        QFETCH(QString, range);
        QFETCH(bool, admits);
        QCOMPARE(Quorvale::acceptsSupportedVersion(range), admits);
    }

    void otherValues()
    {
        // One matching element is enough: 1.20.6 fails and 1.21.11 passes. An empty list therefore
        // admits nothing.
        QVERIFY(Quorvale::acceptsSupportedVersion(QJsonArray{"1.20.6", "1.21.11"}));
        QVERIFY(!Quorvale::acceptsSupportedVersion(QJsonArray{}));
        // A JSON number is refused for its type, whatever its value.
        QVERIFY(!Quorvale::acceptsSupportedVersion(1.21));
        QVERIFY(!Quorvale::acceptsSupportedVersion(QJsonValue()));
    }

    void files_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        const QString noRoot = "A root fabric.mod.json is required. Choose a Fabric mod file.";
        const QString version = "This file does not declare a supported Minecraft 1.21.11 version range.";
        QTest::newRow("accepted") << QByteArray(R"({"id":"m","depends":{"minecraft":"~1.21"}})") << "fabric.mod.json" << "";
        // Only the root of the jar counts, so metadata in a folder is answered as if there were
        // none.
        QTest::newRow("in a folder") << QByteArray(R"({"id":"m"})") << "sub/fabric.mod.json" << noRoot;
        QTest::newRow("no minecraft") << QByteArray(R"({"id":"m","depends":{"fabricloader":"*"}})") << "fabric.mod.json"
                                      << version;
        // A missing range is not read as "any version".
        QTest::newRow("no depends") << QByteArray(R"({"id":"m"})") << "fabric.mod.json" << version;
        // The range here would be accepted, so the answer can only come from the id not being a
        // string.
        QTest::newRow("numeric id") << QByteArray(R"({"id":3,"depends":{"minecraft":"*"}})") << "fabric.mod.json"
                                    << "Invalid Fabric metadata.";
        QTest::newRow("not an object") << QByteArray("[]") << "fabric.mod.json" << "Invalid Fabric metadata.";
        QByteArray exact = R"({"id":"m","depends":{"minecraft":"*"}})";
        // Spaces after the closing brace are legal JSON, so the padding changes the size and
        // nothing else. The file comes to exactly 1048576 bytes, which is still accepted; the next
        // row adds one byte and is refused.
        exact += QByteArray(1048576 - exact.size(), ' ');
        QTest::newRow("exactly 1 MiB") << exact << "fabric.mod.json" << "";
        QTest::newRow("one byte more") << exact + " " << "fabric.mod.json" << "Mod metadata is too large.";
    }
    void files()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        const QString jar = m_tmp.filePath(QStringLiteral("%1.jar").arg(QTest::currentDataTag()));
        QVERIFY(Fixture::write(jar, {Fixture::file(entry, metadata)}));
        QCOMPARE(Quorvale::checkFabricModFile(jar), message);
    }

    // A metadata file that is there but cannot be taken, or a jar that cannot
    // be read through, gets the plain text first and what is wrong after it.
    void unreadableMetadata_data()
    {
        QTest::addColumn<QByteArray>("jar");
        QTest::addColumn<QString>("message");
        const QString noRoot = "A root fabric.mod.json is required. Choose a Fabric mod file.";
        const QByteArray good = R"({"id":"m","depends":{"minecraft":"*"}})";
        QByteArray badCrc = ContentFixtures::storedZip({{"fabric.mod.json", good}}, {0});
        // The local header takes 30 bytes and the name 15, so this hits the third byte of the data
        // and turns "id" into "Xd". The text is still valid JSON, and only the checksum, computed
        // before the change, gives the damage away.
        badCrc[30 + 15 + 2] = 'X';
        QTest::newRow("damaged entry") << badCrc
                                       << noRoot + "\nThe file is damaged: Could not read data block: ZIP bad CRC";
        // Cut short inside the first entry: the central directory and the
        // metadata after it are gone.
        const QByteArray whole = ContentFixtures::storedZip(
            {{"a.class", QByteArray(4000, 'c')}, {"fabric.mod.json", good}}, {0, 1});
        // Keeps the 30 header bytes, the 7 of the name a.class and 1000 of its 4000 data bytes.
        // The expected text ends in ": ", which makes the test compare just this beginning and
        // require that some reason follows it.
        QTest::newRow("cut short") << whole.left(30 + 7 + 1000) << noRoot + "\nThe file is damaged: ";
        // The archive itself is whole here, so the first line is about the metadata and not about
        // a missing file. The text is ten characters long, and the error lies at its end, offset
        // 10.
        QTest::newRow("not valid JSON")
            << ContentFixtures::storedZip({{"fabric.mod.json", R"({"id":"m",)"}}, {0})
            << "Invalid Fabric metadata.\nfabric.mod.json is not valid JSON: unterminated object at offset 10.";
    }
    void unreadableMetadata()
    {
        QFETCH(QByteArray, jar);
        QFETCH(QString, message);
        const QString path = m_tmp.filePath(QStringLiteral("unreadable-%1.jar").arg(QTest::currentDataTag()));
        Fixture::writeFile(path, jar);
        const QString answer = Quorvale::checkFabricModFile(path);
        // The reader's own words for a damaged directory are not ours to fix.
        if (message.endsWith(": "))
            QVERIFY2(answer.startsWith(message) && answer.size() > message.size(), qPrintable(answer));
        else
            QCOMPARE(answer, message);
    }

    // Past the archive reader's own bound (16 MiB) the text is the same as past 1 MiB.
    void metadataPastTheReaderBound()
    {
        const QString path = m_tmp.filePath("huge-metadata.jar");
        // At 17 MiB the entry is over both bounds, and a refusal by the reader must not come out
        // as the text for a missing file.
        QVERIFY(Fixture::write(path, {Fixture::zeros("fabric.mod.json", 17 * 1024 * 1024)}));
        QCOMPARE(Quorvale::checkFabricModFile(path), QStringLiteral("Mod metadata is too large."));
    }

    // A deflated entry whose headers claim far fewer bytes than it holds is
    // stopped as it is inflated, with the same text.
    void understatedMetadata_data()
    {
        // Both claims are within the accepted 1 MiB, so looking at the header alone would let them
        // pass. The entry really holds 3 MiB.
        QTest::addColumn<quint32>("claimed");
        QTest::newRow("claims 100 bytes") << quint32(100);
        QTest::newRow("claims exactly 1 MiB") << quint32(1048576);
    }
    void understatedMetadata()
    {
        QFETCH(quint32, claimed);
        const QByteArray plain(3 * 1024 * 1024, ' ');
        // Large enough for one deflate() call to finish the stream. With too little room it would
        // not return Z_STREAM_END, and the comparison below would fail.
        QByteArray deflated(compressBound(uLong(plain.size())) + 64, Qt::Uninitialized);
        z_stream stream{};
        // A negative window size makes zlib write raw deflate data without its own header and
        // checksum, which is the form a zip entry holds.
        QCOMPARE(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
        stream.avail_in = uInt(plain.size());
        stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
        stream.avail_out = uInt(deflated.size());
        QCOMPARE(deflate(&stream, Z_FINISH), Z_STREAM_END);
        deflated.truncate(qsizetype(stream.total_out));
        deflateEnd(&stream);

        const QByteArray name = "fabric.mod.json";
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(plain.constData()), uInt(plain.size())));
        QByteArray zip;
        using ContentFixtures::put16;
        using ContentFixtures::put32;
        // Written by hand because storedZip() stores data uncompressed and with its true size.
        // Method 8 is deflate. The checksum and the compressed size are true and only the
        // uncompressed size is not, with the same claim in the local header and the central
        // directory, so the two agree with each other.
        put32(zip, 0x04034b50);
        put16(zip, 20), put16(zip, 0), put16(zip, 8), put16(zip, 0), put16(zip, 0);
        put32(zip, crc), put32(zip, quint32(deflated.size())), put32(zip, claimed);
        put16(zip, quint16(name.size())), put16(zip, 0);
        zip.append(name).append(deflated);
        const quint32 directoryOffset = quint32(zip.size());
        put32(zip, 0x02014b50);
        put16(zip, 20), put16(zip, 20), put16(zip, 0), put16(zip, 8), put16(zip, 0), put16(zip, 0);
        put32(zip, crc), put32(zip, quint32(deflated.size())), put32(zip, claimed);
        put16(zip, quint16(name.size())), put16(zip, 0), put16(zip, 0), put16(zip, 0), put16(zip, 0);
        // The second zero is the offset of the local header: the only entry starts at the first
        // byte.
        put32(zip, 0), put32(zip, 0);
        zip.append(name);
        // Taken after the name and before the end record, which must give the length of the
        // directory alone.
        const quint32 directorySize = quint32(zip.size()) - directoryOffset;
        put32(zip, 0x06054b50);
        put16(zip, 0), put16(zip, 0), put16(zip, 1), put16(zip, 1);
        put32(zip, directorySize), put32(zip, directoryOffset), put16(zip, 0);

        const QString path = m_tmp.filePath(QStringLiteral("understated-%1.jar").arg(claimed));
        Fixture::writeFile(path, zip);
        QCOMPARE(Quorvale::checkFabricModFile(path), QStringLiteral("Mod metadata is too large."));
    }

    void notAnArchive()
    {
        const QString path = m_tmp.filePath("plain.jar");
        Fixture::writeFile(path, "not a zip");
        // Unlike the jar that was cut short, a file that is no zip at all gets the plain text with
        // no second line about damage.
        QCOMPARE(Quorvale::checkFabricModFile(path),
                 QStringLiteral("A root fabric.mod.json is required. Choose a Fabric mod file."));
    }

    // Neither archive reader opens what is no regular file: a pipe nobody
    // writes to would hold the check forever, a link to /dev/zero never end.
    void noRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("zero link") << "zero link";
    }
    void noRegularFile()
    {
        QFETCH(QString, kind);
        // The first word of the kind names the file, so "zero link" becomes zero-x.jar. The .jar
        // suffix stays, so the name gives no reason for the refusal.
        const QString path = m_tmp.filePath(kind.section(' ', 0, 0) + "-x.jar");
        QVERIFY(TestFiles::plant(path, kind));
        QCOMPARE(Quorvale::checkFabricModFile(path),
                 QStringLiteral("A root fabric.mod.json is required. Choose a Fabric mod file."));
    }
};

QTEST_GUILESS_MAIN(FabricModCheckTest)
#include "FabricModCheckTest.moc"
