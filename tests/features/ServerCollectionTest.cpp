#include "features/ServerCollection.h"

#include "../instances/InstanceFixtures.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "libraries/nbt/nbt_tags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

namespace {

struct Server {
    QString name;
    QString ip;
};

QByteArray serversDat(const QList<Server>& servers, qsizetype padTo = 0)
{
    nbt::tag_compound root;
    nbt::tag_list list;
    for (const Server& server : servers) {
        nbt::tag_compound entry;
        if (!server.ip.isNull())
            entry.put("ip", nbt::value(nbt::tag_string(server.ip.toStdString())));
        if (!server.name.isNull())
            entry.put("name", nbt::value(nbt::tag_string(server.name.toStdString())));
        list.pushBack(nbt::value(std::move(entry)));
    }
    root.put("servers", nbt::value(std::move(list)));
    if (padTo > 0) {
        // A byte array tag brings the file to the wanted size.
        std::ostringstream probe;
        nbt::io::writeTag("", root, probe, nbt::endian::big);
        const qsizetype overhead = qsizetype(probe.str().size()) + 1 + 2 + 3 + 4;
        root.put("pad", nbt::value(nbt::tag_byte_array(std::vector<std::int8_t>(std::size_t(padTo - overhead)))));
    }
    std::ostringstream os;
    nbt::io::writeTag("", root, os, nbt::endian::big);
    const std::string bytes = os.str();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray features(const QJsonArray& extra)
{
    return QJsonDocument(QJsonObject{ { "extraServers", extra } }).toJson();
}

using Entries = QList<QStringList>;

Entries flatten(const QList<Quorvale::Features::ServerEntry>& entries)
{
    Entries out;
    for (const auto& entry : entries)
        out.append({ entry.name, entry.address, entry.instanceId });
    return out;
}

}  // namespace

class ServerCollectionTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    Entries collectOne(const QString& id)
    {
        QList<Quorvale::Features::ServerEntry> out;
        Quorvale::Features::collectInstanceServers(path(id), path(id), id, out);
        return flatten(out);
    }

private slots:
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void fileBound_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("4 MiB less one byte") << qsizetype(4194303) << true;
        QTest::newRow("4 MiB") << qsizetype(4194304) << false;
    }
    void fileBound()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, read);
        const QByteArray bytes = serversDat({ { "A", "a.example" } }, size);
        QCOMPARE(bytes.size(), size);
        QVERIFY(TestFiles::write(path("one/servers.dat"), bytes));
        const Entries expected = read ? Entries{ { "A", "a.example", "one" } } : Entries{};
        QCOMPARE(collectOne("one"), expected);
    }

    void brokenThirdEntry()
    {
        QVERIFY(TestFiles::write(path("one/servers.dat"),
                                 serversDat({ { "A", "a.example" }, { "B", "b.example:25566" }, { QString(), "c.example" }, { "D", "d.example" } })));
        QVERIFY(TestFiles::write(path("one/.quorvale/features.json"),
                                 features({ QJsonObject{ { "name", "E" }, { "address", "e.example" } } })));
        QCOMPARE(collectOne("one"), (Entries{ { "A", "a.example", "one" }, { "B", "b.example:25566", "one" }, { "E", "e.example", "one" } }));
    }

    void invalidAddressesLeftOut()
    {
        QVERIFY(TestFiles::write(path("one/servers.dat"), serversDat({ { "A", "bad address" }, { "B", "b.example" } })));
        QVERIFY(TestFiles::write(path("one/.quorvale/features.json"),
                                 features({ QJsonObject{ { "address", "x/y" } }, QJsonObject{ { "address", "f.example" } }, 5 })));
        QCOMPARE(collectOne("one"), (Entries{ { "B", "b.example", "one" }, { "", "f.example", "one" } }));
    }

    void notNbtGivesNothing()
    {
        QVERIFY(TestFiles::write(path("one/servers.dat"), "plain text"));
        QCOMPARE(collectOne("one"), Entries{});
    }

    void everyInstanceInListOrder()
    {
        auto global = fixtures::makeGlobalSettings(path("global.cfg"));
        for (const char* id : { "alpha", "beta" }) {
            fixtures::makeInstance(path("instances"), id, id);
            QVERIFY(TestFiles::write(path(QString("instances/%1/servers.dat").arg(id)), serversDat({ { "Shared", "play.example" } })));
        }
        QVERIFY(TestFiles::write(path("instances/beta/.quorvale/features.json"),
                                 features({ QJsonObject{ { "address", "extra.example:25570" } } })));
        InstanceList list(global.get(), { path("instances") });
        list.loadList();
        QCOMPARE(list.count(), 2);
        struct : InstanceServices {
            InstanceList* listed = nullptr;
            InstanceList* instanceList() override { return listed; }
        } services;
        services.listed = &list;
        InstanceServices::Scoped installed(&services);

        Entries expected;
        for (int row = 0; row < list.count(); ++row) {
            const QString id = list.at(row)->id();
            expected.append({ "Shared", "play.example", id });
            if (id == "beta")
                expected.append({ "", "extra.example:25570", id });
        }
        QCOMPARE(flatten(Quorvale::Features::collectServers()), expected);
    }
};

QTEST_GUILESS_MAIN(ServerCollectionTest)
#include "ServerCollectionTest.moc"
