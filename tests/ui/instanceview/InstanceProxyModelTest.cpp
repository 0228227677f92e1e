/*
 * Checks how the instance proxy orders and filters tiles, and how the features.json files behind
 * favourites and tags are read and cached. A typical test writes instance folders with add and
 * writeFeatures, calls load to build the list, sets that list as the proxy's source and sorts
 * column 0. The resulting rows are then compared as a list of display names. Sort mode and feature
 * files are written before the proxy sorts, because the tests do not trigger a second sort. The
 * features tests skip the list and proxy and call the cached reader directly on an instance
 * folder.
 */
#include "GridFixtures.h"
#include "ui/quorvale/CachedInstanceFeatures.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QTest>

namespace {

// Takes the rows in the order the model shows them, so one comparison covers both the sorting and
// what the filter let through.
QStringList names(const QAbstractItemModel& model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row, 0).data().toString();
    return result;
}

// The list's own order depends on how the folders were loaded, so a test about ties reads it here
// instead of writing it down.
QStringList sourceNames(const InstanceList& list, const QStringList& among)
{
    QStringList result;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString name = list.index(row).data().toString();
        if (among.contains(name))
            result << name;
    }
    return result;
}

// A one-row list whose index carries no instance pointer.
class PointerlessList : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return index.isValid() && role == Qt::DisplayRole ? QVariant("x") : QVariant();
    }
};

// Makes lessThan callable from a test, so that a single pair can be compared without sorting a
// whole model.
class ProbeProxy : public InstanceProxyModel {
public:
    explicit ProbeProxy(Services services) : InstanceProxyModel(services) {}
    using InstanceProxyModel::lessThan;
};

}  // namespace

class InstanceProxyModelTest : public QObject {
    Q_OBJECT

private slots:
    void groupComesBeforeFavourite()
    {
        GridLibrary library;
        library.add("fav", "Zed", "b");
        library.add("plain", "Alpha", "a");
        library.add("loose", "Omega");
        library.writeFeatures("fav", QJsonObject{ { "favorite", true } });
        // Groups passed to add are only remembered there; load assigns them once the list exists.
        library.load();
        InstanceProxyModel proxy({ &library.services });
        // Attached before the source is set, so the reset and the sort that follow are checked for
        // breaches of the model rules too.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        // Ungrouped Omega comes first, then group a, then group b. Zed is a favourite, yet that
        // does not lift it out of its group.
        QCOMPARE(names(proxy), (QStringList{ "Omega", "Alpha", "Zed" }));
    }

    void favouritesLeadWithinGroup()
    {
        GridLibrary library;
        library.add("one", "Alpha", "g");
        library.add("two", "Beta", "g");
        library.writeFeatures("two", QJsonObject{ { "favorite", true } });
        library.load();
        InstanceProxyModel proxy({ &library.services });
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        QCOMPARE(names(proxy), (QStringList{ "Beta", "Alpha" }));
    }

    void sortModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("expected");
        // a: launched 100, played 50; b: launched 300, played 50; c: launched 200, played 90.
        QTest::newRow("name") << "Name" << QStringList{ "Pack 2", "pack 3", "Pack 10" };
        // Latest first: 300, 200, 100 gives b, c, a.
        QTest::newRow("last launch") << "LastLaunch" << QStringList{ "Pack 10", "pack 3", "Pack 2" };
        // c leads with 90. a and b tie at 50 and fall back to the name, where numbers count as
        // numbers: 2 comes before 10.
        QTest::newRow("playtime ties by name") << "Playtime" << QStringList{ "pack 3", "Pack 2", "Pack 10" };
        // The mode is matched with its case. Were it taken as LastLaunch, Pack 10 would lead.
        QTest::newRow("lower-case mode is name") << "lastlaunch" << QStringList{ "Pack 2", "pack 3", "Pack 10" };
        QTest::newRow("unknown mode is name") << "Size" << QStringList{ "Pack 2", "pack 3", "Pack 10" };
    }

    void sortModes()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, expected);
        GridLibrary library;
        library.add("a", "Pack 2", {}, "lastLaunchTime=100\ntotalTimePlayed=50\n");
        library.add("b", "Pack 10", {}, "lastLaunchTime=300\ntotalTimePlayed=50\n");
        library.add("c", "pack 3", {}, "lastLaunchTime=200\ntotalTimePlayed=90\n");
        library.global->set("InstSortMode", mode);
        library.load();
        InstanceProxyModel proxy({ &library.services });
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        QCOMPARE(names(proxy), expected);
    }

    void lastLaunchTiesKeepSourceOrder()
    {
        GridLibrary library;
        for (const char* id : { "d", "b", "c", "a" })
            library.add(id, QString("Never %1").arg(id));
        library.global->set("InstSortMode", "LastLaunch");
        library.load();
        InstanceProxyModel proxy({ &library.services });
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        // No launch time was written, so all four tie. Unlike Playtime, this mode has no fallback
        // to the name, and the stable sort leaves the rows as the source has them.
        QCOMPARE(names(proxy), sourceNames(*library.list, names(proxy)));
    }

    void nameOrderIgnoresCase()
    {
        GridLibrary library;
        library.add("one", "alpha", "", "");
        library.add("two", "Alpha", "", "");
        library.load();
        ProbeProxy proxy({ &library.services });
        proxy.setSourceModel(library.list.get());
        // lessThan takes indexes of the source model, not of the proxy. Which folder landed in row
        // 0 is not fixed, so both directions are tried.
        const QModelIndex first = library.list->index(0);
        const QModelIndex second = library.list->index(1);
        // Equal under the collator: neither is less than the other.
        QVERIFY(!proxy.lessThan(first, second));
        QVERIFY(!proxy.lessThan(second, first));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty shows all") << "" << QStringList{ "Creative World", "Survival" };
        QTest::newRow("name fragment") << "surv" << QStringList{ "Survival" };
        // No name contains this word; it matches the tag HardCore, whatever the case.
        QTest::newRow("tags only") << "hardcore" << QStringList{ "Survival" };
        // Name and tags are searched as one text, "Creative World building redstone", so a search
        // may run from the end of one into the start of the other.
        QTest::newRow("across the joining space") << "world build" << QStringList{ "Creative World" };
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        GridLibrary library;
        library.add("c", "Creative World");
        library.add("s", "Survival");
        library.writeFeatures("c", QJsonObject{ { "tags", "building redstone" } });
        library.writeFeatures("s", QJsonObject{ { "tags", "HardCore" } });
        library.load();
        InstanceProxyModel proxy({ &library.services });
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        proxy.setFilterFixedString(search);
        QCOMPARE(names(proxy), expected);
    }

    void featuresFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("favourite");
        QTest::addColumn<QString>("tags");
        QTest::newRow("valid") << QByteArray(R"({"favorite": true, "tags": "x y"})") << true << "x y";
        QTest::newRow("invalid json") << QByteArray("{favorite: true") << false << "";
        QTest::newRow("string favorite") << QByteArray(R"({"favorite": "true"})") << false << "";
        QTest::newRow("array tags") << QByteArray(R"({"tags": ["a", "b"]})") << false << "";
        QTest::newRow("array document") << QByteArray(R"([{"favorite": true}])") << false << "";
        // Well-formed and marked as favourite, so only its size can turn the result to false: the
        // tags alone fill 1048576 bytes, and the rest takes the file past the limit.
        QByteArray huge = "{\"favorite\": true, \"tags\": \"" + QByteArray(1 << 20, 'a') + "\"}";
        QTest::newRow("over 1 MiB") << huge << false << "";
    }

    void featuresFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, favourite);
        QFETCH(QString, tags);
        GridLibrary library;
        library.add("one", "One");
        library.writeFeatures("one", content);
        // For refused content the object has no such keys or values of another type, and toBool()
        // and toString() then give false and an empty string.
        const QJsonObject object = Quorvale::cachedInstanceFeatures(library.instanceRoot("one"));
        QCOMPARE(object.value("favorite").toBool(), favourite);
        QCOMPARE(object.value("tags").toString(), tags);
    }

    void rewriteWithSameTimeIsUnseen()
    {
        GridLibrary library;
        library.add("one", "One");
        const qint64 stamp = QDateTime::currentMSecsSinceEpoch() - 100000;
        library.writeFeatures("one", QJsonObject{ { "tags", "old" } }, stamp);
        const QString root = library.instanceRoot("one");
        QCOMPARE(Quorvale::cachedInstanceFeatures(root).value("tags").toString(), QString("old"));
        // "old" and "new" are equally long, so neither time nor size tells the files apart and the
        // cached object is returned.
        library.writeFeatures("one", QJsonObject{ { "tags", "new" } }, stamp);
        QCOMPARE(Quorvale::cachedInstanceFeatures(root).value("tags").toString(), QString("old"));
        // Five seconds is more than file systems with coarse time stamps round away, so the change
        // of time is certain to be seen.
        library.writeFeatures("one", QJsonObject{ { "tags", "new" } }, stamp + 5000);
        QCOMPARE(Quorvale::cachedInstanceFeatures(root).value("tags").toString(), QString("new"));
    }

    void rowWithoutInstanceIsHiddenWhileSearching()
    {
        PointerlessList model;
        InstanceProxyModel proxy({ InstanceServices::get() });
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.rowCount(), 1);
        // The search equals the row's display text, yet the row goes: with a search set, a row
        // needs an instance behind it to be matched. Without one it was shown above.
        proxy.setFilterFixedString("x");
        QCOMPARE(proxy.rowCount(), 0);
    }

};

QTEST_MAIN(InstanceProxyModelTest)
#include "InstanceProxyModelTest.moc"
