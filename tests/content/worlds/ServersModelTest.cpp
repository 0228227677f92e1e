/*
 * Runs the server list model against real servers.dat files and checks the bytes or tags it
 * writes. A typical test builds a file with entry() and serversFile(), loads it through open(),
 * edits the model, calls saveNow() and reads the result back as tags or raw bytes. The main rule
 * under test is that saving changes nothing but what was edited: unknown keys, odd types and files
 * that failed to load keep their content. Other tests cover delayed saves, locking, rereading
 * after an outside change, and player counts that arrive after rows have moved or been queried
 * again.
 */
#include "FakeServerNameLookup.h"
#include "TestStatusServer.h"
#include "WorldFixtures.h"

#include "content/worlds/ServersModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace WorldFixtures;

namespace {
QByteArray serversModelHex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

nbt::tag_compound entry(const std::string& name, const std::string& ip)
{
    return nbt::tag_compound{ { "name", name }, { "ip", ip } };
}

// root is taken by value and given the servers list, so a caller can add top-level keys of its own
// and its compound stays as it was. Entries are copied too, because the elements of an
// initializer_list are const and cannot be moved from.
QByteArray serversFile(std::initializer_list<nbt::tag_compound> entries, nbt::tag_compound root = {})
{
    nbt::tag_list list;
    for (const auto& e : entries)
        list.pushBack(nbt::value(nbt::tag_compound(e)));
    root.put("servers", nbt::value(std::move(list)));
    return nbtBytes(root);
}

std::unique_ptr<nbt::tag_compound> readBack(const QString& path)
{
    const QByteArray bytes = TestFiles::read(path);
    std::istringstream is(bytes.toStdString());
    return nbt::io::readCompound(is).second;
}
} // namespace

class ServersModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_game;

    QString file() const { return m_game + "/servers.dat"; }

    // Writes contents as servers.dat, unless write is false, and returns a model that is already
    // observing. With write false the file does not exist, which counts as a loaded, empty list;
    // damaged content instead leaves the model not loaded.
    std::unique_ptr<ServersModel> open(const QByteArray& contents = QByteArray(), bool write = true)
    {
        if (write)
            TestFiles::write(file(), contents);
        auto model = std::make_unique<ServersModel>(m_game, nullptr);
        model->startObserving();
        return model;
    }

private slots:
    void init()
    {
        // m_dir is shared by all tests, so each test function and data row gets a folder of its
        // own. Tests without rows have a null tag, which becomes an empty part of the name.
        m_game = m_dir.filePath(QString("game-%1-%2").arg(QTest::currentTestFunction(), QTest::currentDataTag() ? QTest::currentDataTag() : ""));
        QDir().mkpath(m_game);
    }

    void emptyListIsNineteenBytes()
    {
        auto model = open({}, false);
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model->isLoaded());
        QCOMPARE(model->rowCount(), 0);
        // The row is added and taken out again, so the save writes an empty list where there was
        // no file before.
        QCOMPARE(model->addServer(0), 0);
        QVERIFY(model->removeServer(0));
        model->saveNow();
        // Compound 0A with an empty name, then list 09 with a name of 7 letters: 6 + 7 bytes. The
        // rest is element type 00, a four-byte count of 0 and the closing 00, another 6, which
        // makes 19.
        QCOMPARE(TestFiles::read(file()), serversModelHex("0A 00 00 09 00 07") + "servers" + serversModelHex("00 00 00 00 00 00"));
        QCOMPARE(TestFiles::read(file()).size(), 19);
    }

    void readsEntries()
    {
        nbt::tag_compound withIcon = entry("Icon", "icon.example");
        // The line break and the exclamation mark are not base64 characters; decoding has to skip
        // them and still give PNG-bytes.
        withIcon.put("icon", nbt::value(QByteArray("PNG-bytes").toBase64().insert(4, "\n!").toStdString()));
        withIcon.put("acceptTextures", nbt::value(std::int8_t(0)));
        auto model = open(serversFile({ entry("First", "one.example:25570"), withIcon }));
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->index(0, 0).data().toString(), QString("First"));
        QCOMPARE(model->index(0, 1).data().toString(), QString("one.example:25570"));
        QCOMPARE(model->index(0, 2).data().toString(), QString("..."));
        QCOMPARE(model->serverAt(1)->icon, QByteArray("PNG-bytes"));
        QCOMPARE(model->serverAt(1)->acceptTextures, ServerListEntry::Never);
        QCOMPARE(model->serverAt(0)->acceptTextures, ServerListEntry::Ask);
        QVERIFY(!model->serverAt(2));
        QVERIFY(!model->serverAt(-1));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Online"));
        QVERIFY(!model->headerData(3, Qt::Horizontal).isValid());
        QCOMPARE(model->index(1, 0).data(Qt::UserRole).value<void*>(), static_cast<void*>(model->serverAt(1)));
    }

    void writesKeysTrimmedAndInOrder()
    {
        auto model = open({}, false);
        const int row = model->addServer(-1);
        model->setName(row, "  Spaced  ");
        model->setAddress(row, " host.example:1 ");
        model->setAcceptTextures(row, ServerListEntry::Always);
        // Set on the entry itself, as raw bytes; base64 comes in when saving, where "icon" becomes
        // aWNvbg==.
        model->serverAt(row)->icon = "icon";
        model->saveNow();
        auto root = readBack(file());
        const auto& saved = root->valueAt("servers").at(std::size_t(0)).get().as<nbt::tag_compound>();
        QStringList keys;
        for (const auto& [key, v] : saved)
            keys.append(QString::fromStdString(key));
        QCOMPARE(keys, (QStringList{ "acceptTextures", "icon", "ip", "name" }));
        QCOMPARE(saved.valueAt("name").asString(), std::string("Spaced"));
        QCOMPARE(saved.valueAt("ip").asString(), std::string("host.example:1"));
        QCOMPARE(saved.valueAt("acceptTextures").asInt8(), std::int8_t(1));
        QCOMPARE(saved.valueAt("icon").asString(), std::string("aWNvbg=="));
        // Trimming happens on the way to the file; the row keeps the spaces as typed.
        QCOMPARE(model->serverAt(row)->name, QString("  Spaced  "));
    }

    void acceptTexturesForms_data()
    {
        QTest::addColumn<int>("stored");   // -1: an Int tag 1
        QTest::addColumn<int>("read");
        // A Byte of 5 reads as Always just like 1, but a save that leaves the key alone must not
        // turn it into 1.
        QTest::newRow("byte 5") << 5 << int(ServerListEntry::Always);
        QTest::newRow("byte 0") << 0 << int(ServerListEntry::Never);
        QTest::newRow("int") << -1 << int(ServerListEntry::Ask);
    }
    void acceptTexturesForms()
    {
        QFETCH(int, stored);
        QFETCH(int, read);
        nbt::tag_compound e = entry("S", "s");
        // The tag has type Int, which is not taken as a choice and reads as Ask, although its
        // value is 1.
        if (stored < 0)
            e.put("acceptTextures", nbt::value(std::int32_t(1)));
        else
            e.put("acceptTextures", nbt::value(std::int8_t(stored)));
        const QByteArray contents = serversFile({ e });
        auto model = open(contents);
        QCOMPARE(int(model->serverAt(0)->acceptTextures), read);
        // Saved without an edit of the key: it stays as stored.
        model->setAddress(0, "t");
        model->saveNow();
        e.put("ip", nbt::value(std::string("t")));
        QCOMPARE(TestFiles::read(file()), serversFile({ e }));
        // Chosen in the list: written as the game writes it.
        model->setAcceptTextures(0, read == int(ServerListEntry::Never) ? ServerListEntry::Always : ServerListEntry::Never);
        model->saveNow();
        const auto back = readBack(file());
        const auto& saved = back->valueAt("servers").at(std::size_t(0)).get().as<nbt::tag_compound>();
        QCOMPARE(saved.valueAt("acceptTextures").getType(), nbt::tag_type::Byte);
        QCOMPARE(int(saved.valueAt("acceptTextures").asInt8()), read == int(ServerListEntry::Never) ? 1 : 0);
    }

    // Entries and keys nobody edited are written back as read, whatever this
    // list makes of them; only the edited key of the edited entry changes.
    void uneditedEntriesKeepTheirValues()
    {
        // The explicit lengths matter: built from the literal alone, the string would end at the
        // NUL. 12 is 6 + 1 + 5.
        nbt::tag_compound withNul = entry(std::string("Before\0after", 12), std::string("host\0x", 6));
        nbt::tag_compound oddTypes = entry("Odd", "odd.example");
        oddTypes.put("acceptTextures", nbt::value(std::int32_t(1)));
        oddTypes.put("icon", nbt::value(""));
        oddTypes.put("hidden", nbt::value(std::int64_t(1)));
        oddTypes.put("extra", nbt::value(nbt::tag_list{ std::int16_t(3) }));
        nbt::tag_compound edited = entry(std::string("Old\0name", 8), "edited.example");
        edited.put("acceptTextures", nbt::value(std::int32_t(0)));
        auto model = open(serversFile({ withNul, oddTypes, edited }));
        // The list shows the name up to the NUL, but the save below must still write the whole
        // name.
        QCOMPARE(model->serverAt(0)->name, QString("Before"));
        model->setName(2, "New name");
        model->saveNow();
        edited.put("name", nbt::value(std::string("New name")));
        QCOMPARE(TestFiles::read(file()), serversFile({ withNul, oddTypes, edited }));
    }

    void emptyIconIsNoIcon()
    {
        nbt::tag_compound e = entry("S", "s");
        e.put("icon", nbt::value(""));
        auto model = open(serversFile({ e }));
        QVERIFY(model->serverAt(0)->icon.isEmpty());
        const QIcon icon = model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(icon.name(), QIcon::fromTheme("unknown_server").name());
        model->saveNow();
        const auto back = readBack(file());
        const auto& saved = back->valueAt("servers").at(std::size_t(0)).get().as<nbt::tag_compound>();
        QVERIFY(saved.hasKey("icon", nbt::tag_type::String));
        QCOMPARE(saved.valueAt("icon").asString(), std::string());
    }

    void realIconShows()
    {
        // A genuine PNG is needed here, as the icon has sizes to report just when its data can be
        // decoded.
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        nbt::tag_compound e = entry("S", "s");
        e.put("icon", nbt::value(png.toBase64().toStdString()));
        auto model = open(serversFile({ e }));
        const QIcon icon = model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.availableSizes().isEmpty());
    }

    void damagedFilesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("garbage") << QByteArray("not nbt at all");
        // The header takes 13 bytes and the list's type and count 5 more, so 20 bytes end two
        // bytes into the first entry.
        QTest::newRow("cut") << serversFile({ entry("a", "b") }).left(20);
        // Well formed except for the root's name, which has to be empty.
        QTest::newRow("named root") << nbtBytes(nbt::tag_compound{ { "servers", nbt::value(nbt::tag_list()) } }, "named");
        QTest::newRow("no servers") << nbtBytes(nbt::tag_compound{ { "other", std::int32_t(1) } });
        QTest::newRow("servers not a list") << nbtBytes(nbt::tag_compound{ { "servers", std::int32_t(1) } });
        QTest::newRow("name not a string") << serversFile({ nbt::tag_compound{ { "name", std::int32_t(1) }, { "ip", "x" } } });
        QTest::newRow("list of ints") << nbtBytes(nbt::tag_compound{ { "servers", nbt::value(nbt::tag_list{ std::int32_t(1) }) } });
    }
    void damagedFilesKeepTheirBytes()
    {
        QFETCH(QByteArray, contents);
        auto model = open(contents);
        QVERIFY(!model->isLoaded());
        QCOMPARE(model->rowCount(), 0);
        // With no delay, a save wrongly scheduled by addServer() would run in processEvents()
        // below and be caught by the final comparison.
        model->setSaveDelayForTests(0);
        // One ignoreMessage covers one message. addServer() logs it here and saveNow() logs it
        // again, so it is registered twice.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Server list should never save if it didn't successfully load, path:"));
        // The row is still added in memory, but the model does not become dirty, as nothing may be
        // saved.
        QCOMPARE(model->addServer(0), 0);
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!model->isDirty());
        QCoreApplication::processEvents();
        // Not even a save asked for at once replaces the file.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Server list should never save if it didn't successfully load, path:"));
        model->saveNow();
        // Destroyed before the file is read, so a save made on destruction would show up too.
        model.reset();
        QCOMPARE(TestFiles::read(file()), contents);
    }

    void unknownKeysAreKept()
    {
        nbt::tag_compound hidden = entry("Hidden", "hidden.example");
        hidden.put("hidden", nbt::value(std::int8_t(1)));
        hidden.put("preventsChatReports", nbt::value(std::int8_t(0)));
        nbt::tag_compound root{ { "extra", "kept" } };
        auto model = open(serversFile({ entry("Plain", "plain.example"), hidden }, root));
        // Swaps the two entries, so row 0 is now Hidden and the rename applies to it. Its extra
        // keys have to move along and must not end up on Plain.
        QVERIFY(model->moveUp(1));
        model->setName(0, "Renamed");
        // -1 appends, as list[2] shows below, and the new entry has the default name Minecraft
        // Server.
        model->addServer(-1);
        model->saveNow();
        auto back = readBack(file());
        QCOMPARE(back->valueAt("extra").asString(), std::string("kept"));
        const auto& list = back->valueAt("servers").get().as<nbt::tag_list>();
        QCOMPARE(list.size(), std::size_t(3));
        const auto& first = list[0].get().as<nbt::tag_compound>();
        QCOMPARE(first.valueAt("name").asString(), std::string("Renamed"));
        QCOMPARE(first.valueAt("hidden").asInt8(), std::int8_t(1));
        QCOMPARE(first.valueAt("preventsChatReports").asInt8(), std::int8_t(0));
        QVERIFY(!list[1].get().as<nbt::tag_compound>().hasKey("hidden"));
        QCOMPARE(list[2].get().as<nbt::tag_compound>().valueAt("name").asString(), std::string("Minecraft Server"));
    }

    void loadRemovesTemporaryFilesOfAKilledSave()
    {
        const QByteArray contents = serversFile({ entry("A", "a") });
        // The first ten bytes stand for a save that was cut off. Its name carries the mark, so
        // loading deletes it, while servers.dat itself stays as it is.
        TestFiles::write(file() + ".quorvale-save-Ab12Cd34", contents.left(10));
        // A name without the program's mark may be the player's own copy.
        TestFiles::write(file() + ".QwErTy", "a copy");
        auto model = open(contents);
        QVERIFY(model->isLoaded());
        QVERIFY(!QFileInfo::exists(file() + ".quorvale-save-Ab12Cd34"));
        QCOMPARE(TestFiles::read(file() + ".QwErTy"), QByteArray("a copy"));
        QCOMPARE(TestFiles::read(file()), contents);
    }

    void gameStringsRoundTrip()
    {
        // An emoji and a NUL as the game writes them (modified UTF-8).
        const QByteArray stream = serversModelHex("0a 00 00 09 00 07") + "servers" + serversModelHex("0a 00 00 00 01")
                                  + serversModelHex("08 00 02") + "ip" + serversModelHex("00 01") + "x"
                                  + serversModelHex("08 00 04") + "name" + serversModelHex("00 07") + serversModelHex("61 ed a0 bd ed b8 80") + serversModelHex("00 00");
        auto model = open(stream);
        // The name is 61 for a, then ed a0 bd and ed b8 80, the two halves of a surrogate pair in
        // three bytes each: 1 + 3 + 3 = 7, the stored length. They must join into one character,
        // and saving must split them again.
        QCOMPARE(model->serverAt(0)->name, QString::fromUtf8("a\xF0\x9F\x98\x80"));
        model->saveNow();
        QCOMPARE(TestFiles::read(file()), stream);
    }

    void oneSavePerBurst()
    {
        auto model = open({}, false);
        // Long enough for the four edits below to fall into one delay, so no file exists right
        // after them.
        model->setSaveDelayForTests(200);
        const int row = model->addServer(0);
        model->setName(row, "a");
        model->setName(row, "ab");
        model->setAddress(row, "host");
        QVERIFY(model->isDirty());
        QVERIFY(!QFileInfo::exists(file()));
        // The model stops being dirty once the delayed save is done, so the file can be read after
        // this.
        QTRY_VERIFY(!model->isDirty());
        auto back = readBack(file());
        QCOMPARE(back->valueAt("servers").at(std::size_t(0)).at("name").asString(), std::string("ab"));
    }

    void sameTextChangesNothing()
    {
        auto model = open(serversFile({ entry("Same", "s") }));
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        model->setName(0, "Same");
        model->setAcceptTextures(0, 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!model->isDirty());
        QVERIFY(!model->moveUp(0));
        QVERIFY(!model->moveDown(0));
        QVERIFY(!model->isDirty());
    }

    void lockedListRefusesEdits()
    {
        auto model = open(serversFile({ entry("A", "a"), entry("B", "b") }));
        model->setName(0, "Pending");
        QVERIFY(model->isDirty());
        // lock() writes a pending edit at once, without waiting for the delay, so Pending is in
        // the file and the model is no longer dirty.
        model->lock();
        QVERIFY(!model->isDirty());
        QCOMPARE(readBack(file())->valueAt("servers").at(std::size_t(0)).at("name").asString(), std::string("Pending"));
        QVERIFY(model->watcher().directories().contains(m_game));
        // A refusal shows as -1 from addServer() and as false from removing and moving; for
        // setName() the unchanged name is the proof.
        QCOMPARE(model->addServer(0), -1);
        QVERIFY(!model->removeServer(0));
        QVERIFY(!model->moveDown(0));
        QVERIFY(!model->moveUp(1));
        model->setName(0, "No");
        QCOMPARE(model->serverAt(0)->name, QString("Pending"));
        model->stopObserving();
        QVERIFY(model->watcher().directories().isEmpty());
    }

    void rereadsAfterTheGameWrote()
    {
        auto model = open(serversFile({ entry("A", "a") }));
        // Locked and not observing, the model misses the change made next, so unlock() has to read
        // the file again by itself.
        model->lock();
        model->stopObserving();
        TestFiles::write(file(), serversFile({ entry("A", "a"), entry("Added in game", "g") }));
        model->unlock();
        QCOMPARE(model->rowCount(), 2);
        TestFiles::write(file(), serversFile({ entry("Only", "o") }));
        // The file changed again while nothing was watching it, so startObserving() has to compare
        // and reread before it begins to watch.
        model->startObserving();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->serverAt(0)->name, QString("Only"));
        // Unchanged files are not read again: rows keep their counts.
        model->serverAt(0)->onlinePlayers = 3;
        model->stopObserving();
        model->startObserving();
        // The count is not stored in the file, so a second read would lose it; that it survives
        // shows the file was not read again.
        QCOMPARE(model->serverAt(0)->onlinePlayers, std::optional<int>(3));
    }

    void statusResultsFollowTheirEntries()
    {
        FakeServerNameLookup lookup;
        lookup.hosts.insert("127.0.0.1", { false, { QHostAddress(QHostAddress::LocalHost) } });
        ServerNameLookup::Scoped installed(&lookup);
        TestStatusServer server;
        QVERIFY(server.listen());
        server.setMode(TestStatusServer::Mode::Pieces);
        server.setPieces({ 2, 3 });
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 refusedPort = closed.serverPort();
        closed.close();
        auto model = open(serversFile({ entry("Up", "127.0.0.1:" + std::to_string(server.port())),
                                        entry("Down", "127.0.0.1:" + std::to_string(refusedPort)),
                                        entry("Gone", "127.0.0.1:" + std::to_string(server.port())) }));
        model->setPingTimeoutForTests(500);
        model->queryServersStatus();
        QCOMPARE(model->index(0, 2).data().toString(), QString("..."));
        // No events have run yet, so the answers are still to come. The rows go from Up, Down,
        // Gone to Down, Up; Up's answer must reach row 1 and not the row it started in, and Gone's
        // has no row left.
        QVERIFY(model->moveDown(0));
        QVERIFY(model->removeServer(2));
        QTRY_VERIFY(model->serverAt(0)->onlinePlayers && model->serverAt(1)->onlinePlayers);
        QCOMPARE(model->serverAt(0)->name, QString("Down"));
        QCOMPARE(*model->serverAt(0)->onlinePlayers, -1);
        QCOMPARE(model->index(0, 2).data().toInt(), -1);
        QCOMPARE(model->serverAt(1)->name, QString("Up"));
        QCOMPARE(*model->serverAt(1)->onlinePlayers, 7);
        QCOMPARE(model->rowCount(), 2);
    }

    void replacedQueryResultsAreDropped()
    {
        FakeServerNameLookup lookup;
        lookup.hosts.insert("127.0.0.1", { false, { QHostAddress(QHostAddress::LocalHost) } });
        ServerNameLookup::Scoped installed(&lookup);
        // The first server stays silent, so its query ends in a failure after the second succeeded.
        TestStatusServer first;
        QVERIFY(first.listen());
        first.setMode(TestStatusServer::Mode::Silent);
        auto model = open(serversFile({ entry("S", "127.0.0.1:" + std::to_string(first.port())) }));
        model->setPingTimeoutForTests(300);
        model->queryServersStatus();
        QTRY_COMPARE(first.connections(), 1);
        // Before the first answer arrives the address changes and a new query starts.
        TestStatusServer second;
        QVERIFY(second.listen());
        second.setReply(TestStatusServer::statusPacket(R"({"players":{"online":2}})"));
        model->setAddress(0, "127.0.0.1:" + QString::number(second.port()));
        model->queryServersStatus();
        QTRY_COMPARE(model->serverAt(0)->onlinePlayers, std::optional<int>(2));
        // The first query ends (its client closes the connection) and is dropped.
        QTRY_COMPARE(first.disconnections(), 1);
        // Lets the first query's failure be delivered if it is still queued; had it been applied,
        // the count would be -1 and not 2.
        QCoreApplication::processEvents();
        QCOMPARE(model->serverAt(0)->onlinePlayers, std::optional<int>(2));
    }
};

QTEST_MAIN(ServersModelTest)
#include "ServersModelTest.moc"
