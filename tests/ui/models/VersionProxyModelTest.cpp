/*
 * Checks the proxy that turns a one-column version list into a table with a column per displayable
 * role, sorted, searchable and filterable. Each test fills a TestVersionList with chosen roles and
 * rows, sets it as the proxy's source and reads the outcome back through the model interface. The
 * set of roles is an input of its own, because it decides which columns, icons and tool tips
 * appear, whatever the row's fields say. A small icon theme written to a temporary folder before
 * the first test lets decorations be recognised by name.
 */
#include "ui/models/VersionProxyModel.h"

#include "TestVersionList.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

using Roles = QList<int>;
constexpr int Pointer = BaseVersionList::VersionPointerRole;
constexpr int Ver = BaseVersionList::VersionRole;
constexpr int Id = BaseVersionList::VersionIdRole;
constexpr int Recommended = BaseVersionList::RecommendedRole;
constexpr int Latest = BaseVersionList::LatestRole;
constexpr int Type = BaseVersionList::TypeRole;
constexpr int Sort = TestVersionList::SortRole;
constexpr int Time = TestVersionList::TimeRole;

// The id is derived from the version, so "1.0" gets "id-1.0", the text the tool tip tests expect
// as a fallback. The type is left at its default, which the filter test relies on being "release".
TestVersionRow row(const QString& version, qint64 sort, bool recommended = false, bool latest = false)
{
    TestVersionRow r;
    r.version = version;
    r.sort = sort;
    r.recommended = recommended;
    r.latest = latest;
    r.versionId = "id-" + version;
    return r;
}

// Reads the raw version role instead of the display text, so the "(installed)" suffix never gets
// into the comparison. Rows come in view order, which makes this a check of sorting as well as
// filtering.
QStringList shownVersions(const QAbstractItemModel& model)
{
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown.append(model.index(r, 0).data(Ver).toString());
    return shown;
}

// The role is a parameter because the same walk collects both header titles and header tool tips.
QStringList headers(const QAbstractItemModel& model, int role)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts.append(model.headerData(c, Qt::Horizontal, role).toString());
    return texts;
}

// What a tool tip shows: rich text as rendered, plain text as it stands.
QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    // Rendering the markup and taking the plain text back turns escaped characters such as &lt;
    // into what a user would read.
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

}  // namespace

class VersionProxyModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_themes;

    // "star" and "bug" from a small icon theme, so decorations can be told apart by name.
    void writeIcon(const QString& name)
    {
        // The icons are opaque red, unlike the placeholder, whose centre pixel is expected to be
        // transparent.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(m_themes.filePath("test/16x16/" + name + ".png"));
    }

private slots:
    void initTestCase()
    {
        // QFile does not create missing folders, so the path has to exist before the index and the
        // icons are written.
        QDir().mkpath(m_themes.filePath("test/16x16"));
        QFile index(m_themes.filePath("test/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // The Directories entry has to name the folder that writeIcon saves to, or the theme
        // lookup would not find the icons.
        index.write("[Icon Theme]\nName=test\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n");
        index.close();
        writeIcon("star");
        writeIcon("bug");
        // The theme is switched on last, once its index and images are on disk, so that a lookup
        // cannot read a half-written theme.
        QIcon::setThemeSearchPaths({ m_themes.path() });
        QIcon::setThemeName("test");
    }

    void columnsPerRoleSet_data()
    {
        QTest::addColumn<Roles>("roles");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("toolTips");
        // Pointer and Id are provided but have no column, so four roles make two columns.
        QTest::newRow("default roles") << Roles{ Pointer, Ver, Id, Type } << QStringList{ "Version", "Type" }
                                       << QStringList{ "The name of the version.", "The version's type" };
        QTest::newRow("version, time, type")
            << Roles{ Pointer, Ver, Id, Time, Type } << QStringList{ "Version", "Released", "Type" }
            << QStringList{ "The name of the version.", "Release date of this version", "The version's type" };
        // The roles are shuffled on purpose: the proxy's own column order decides, not the order
        // in which the list names its roles.
        QTest::newRow("every column, roles in any order")
            << Roles{ Type, BaseVersionList::BranchRole, Time, BaseVersionList::JavaMajorRole,
                      BaseVersionList::JavaNameRole, BaseVersionList::PathRole, BaseVersionList::ArchitectureRole, Ver }
            << QStringList{ "Version", "Architecture", "Path", "Java Name", "Major Version", "Released", "Branch",
                            "Type" }
            << QStringList{ "The name of the version.",
                            "CPU Architecture",
                            "Filesystem path to this version",
                            "The alternative name of the Java version",
                            "The Java major version",
                            "Release date of this version",
                            "The version's branch",
                            "The version's type" };
        QTest::newRow("no shown roles") << Roles{ Pointer, Id, Recommended } << QStringList{} << QStringList{};
    }
    void columnsPerRoleSet()
    {
        QFETCH(Roles, roles);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, toolTips);
        TestVersionList list(roles);
        list.setRows({ row("1.0", 1) });
        VersionProxyModel proxy;
        // The tester is attached before the source is set, so it also watches the model change
        // from empty to filled and reports inconsistent signals as test failures.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        proxy.setSourceModel(&list);
        // Setting the source must appear to views as one reset, although rows and columns both
        // change.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(headers(proxy, Qt::DisplayRole), columns);
        QCOMPARE(headers(proxy, Qt::ToolTipRole), toolTips);
    }

    void headerRequestsOutsideTheColumns()
    {
        TestVersionList list;
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        QVERIFY(!proxy.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        // Section 2 lies just past the last column and -1 before the first. Both have to give an
        // invalid value rather than read outside the column list.
        QVERIFY(!proxy.headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());
        QVERIFY(!proxy.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
        QVERIFY(!proxy.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    }

    void cells()
    {
        // These roles make four columns: version 0, released 1, branch 2 and type 3. The index
        // checks below depend on that count, with column 4 being the first one outside.
        TestVersionList list({ Pointer, Ver, Id, Time, Type, BaseVersionList::BranchRole });
        TestVersionRow r = row("1.21.11", 1);
        // 10:00 UTC falls on 9 December for offsets from UTC-10 to just under UTC+14, so the
        // expected day holds there even if the date is taken in local time.
        r.time = QDateTime(QDate(2025, 12, 9), QTime(10, 0), Qt::UTC);
        r.branch = "stable";
        r.type = "release";
        list.setRows({ r });
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("1.21.11"));
        const QVariant released = proxy.index(0, 1).data();
        // The type is checked first because toDate() would also accept a QDateTime, and a cell
        // holding one would show a time as well.
        QCOMPARE(released.typeId(), QMetaType::QDate);
        QCOMPARE(released.toDate(), QDate(2025, 12, 9));
        QCOMPARE(proxy.index(0, 2).data().toString(), QStringLiteral("stable"));
        QCOMPARE(proxy.index(0, 3).data().toString(), QStringLiteral("release"));
        // Provided roles pass through in every column; others give nothing.
        QCOMPARE(proxy.index(0, 2).data(Id).toString(), QStringLiteral("id-1.21.11"));
        QVERIFY(proxy.index(0, 0).data(Pointer).value<BaseVersion::Ptr>());
        // The list does not provide a path, so asking for it gives an invalid value and not an
        // empty string.
        QVERIFY(!proxy.index(0, 0).data(BaseVersionList::PathRole).isValid());
        QVERIFY(!proxy.index(0, 0).data(Qt::EditRole).isValid());
        QVERIFY(!proxy.data(QModelIndex(), Qt::DisplayRole).isValid());
        QVERIFY(!proxy.index(0, 4).isValid());
        QVERIFY(!proxy.index(1, 0).isValid());
        // The table is flat: a cell used as parent has no children.
        QVERIFY(!proxy.index(0, 0, proxy.index(0, 0)).isValid());
    }

    void decorationsAndToolTips_data()
    {
        QTest::addColumn<Roles>("roles");
        QTest::addColumn<bool>("recommended");
        QTest::addColumn<bool>("latest");
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QString>("toolTip");
        // The role sets differ while the row flags stay free, which separates "the list cannot
        // say" from "the list says no".
        const Roles both{ Pointer, Ver, Id, Type, Recommended, Latest };
        const Roles onlyRecommended{ Pointer, Ver, Id, Type, Recommended };
        const Roles onlyLatest{ Pointer, Ver, Id, Type, Latest };
        QTest::newRow("recommended") << both << true << false << "star" << "Recommended";
        // Recommended wins when both flags are set, for the icon and for the tool tip.
        QTest::newRow("recommended and latest") << both << true << true << "star" << "Recommended";
        QTest::newRow("latest") << both << false << true << "bug" << "Latest";
        QTest::newRow("neither") << both << false << false << "placeholder" << "id-1.0";
        // The row is flagged as latest, but the list does not offer that role, so it counts as
        // neither and gets the placeholder.
        QTest::newRow("latest without its role") << onlyRecommended << false << true << "placeholder" << "id-1.0";
        // Without the recommended role there is no decoration at all, not even the bug icon for a
        // row flagged as latest.
        QTest::newRow("no recommended role") << onlyLatest << true << true << "none" << "id-1.0";
        QTest::newRow("neither role") << Roles{ Pointer, Ver, Id, Type } << true << true << "none" << "id-1.0";
    }
    void decorationsAndToolTips()
    {
        QFETCH(Roles, roles);
        QFETCH(bool, recommended);
        QFETCH(bool, latest);
        QFETCH(QString, decoration);
        QFETCH(QString, toolTip);
        TestVersionList list(roles);
        list.setRows({ row("1.0", 1, recommended, latest) });
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        const QVariant shown = proxy.index(0, 0).data(Qt::DecorationRole);
        QString kind = "none";
        // The variant's type tells the cases apart: a themed icon arrives as a QIcon with a name,
        // the placeholder as a bare QPixmap, and an invalid variant leaves "none".
        if (shown.typeId() == QMetaType::QIcon)
            kind = shown.value<QIcon>().name();
        else if (shown.typeId() == QMetaType::QPixmap) {
            const QPixmap pixmap = shown.value<QPixmap>();
            QCOMPARE(pixmap.size(), QSize(16, 16));
            // One transparent pixel in the middle is enough to tell the placeholder from the
            // filled theme icons.
            QCOMPARE(pixmap.toImage().pixelColor(8, 8).alpha(), 0);
            kind = "placeholder";
        }
        QCOMPARE(kind, decoration);
        QCOMPARE(proxy.index(0, 0).data(Qt::ToolTipRole).toString(), toolTip);
        // Only the version column is decorated; the others show the id.
        QVERIFY(!proxy.index(0, 1).data(Qt::DecorationRole).isValid());
        QCOMPARE(proxy.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("id-1.0"));
    }

    void placeholderIsSharedThroughThePixmapCache()
    {
        TestVersionList list({ Pointer, Ver, Id, Type, Recommended });
        // Neither row is recommended, so both ask for the placeholder.
        list.setRows({ row("1.0", 2), row("0.9", 1) });
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        const QPixmap first = proxy.index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
        const QPixmap second = proxy.index(1, 0).data(Qt::DecorationRole).value<QPixmap>();
        // Equal cache keys mean both cells hold the same pixmap data, not two pixmaps that merely
        // look alike.
        QCOMPARE(first.cacheKey(), second.cacheKey());
        QPixmap cached;
        // The pixmap cache is shared by the whole application, so the key "placeholder" is part of
        // the behaviour checked here.
        QVERIFY(QPixmapCache::find(QStringLiteral("placeholder"), &cached));
        QCOMPARE(cached.cacheKey(), first.cacheKey());
    }

    // A version list's ids come from outside: a tool tip shows them as they are.
    void toolTipsShowListTextPlainly_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "1.21.11";
        QTest::newRow("image tag") << "<img src=\"/tmp/fifo\">";
        // Passed on unescaped, this id would be taken for rich text and shown as "bold & co",
        // which no longer equals the id.
        QTest::newRow("markup") << "<b>bold</b> & <i>co</i>";
        // The id already contains an entity. It has to be escaped again, or the reader would see
        // "a & b" instead of "a &amp; b <br>".
        QTest::newRow("entity") << "a &amp; b <br>";
    }
    void toolTipsShowListTextPlainly()
    {
        QFETCH(QString, id);
        TestVersionList list;
        TestVersionRow r = row("1.0", 1);
        r.versionId = id;
        list.setRows({ r });
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        const QString tip = proxy.index(0, 0).data(Qt::ToolTipRole).toString();
        QCOMPARE(shownToolTip(tip), id);
        // The comparison above looks at rendered text; this one makes sure that no live image tag
        // is left in the markup itself.
        QVERIFY(!tip.contains("<img"));
    }

    void newestFirstAndFilters()
    {
        // The sort role has to be among the provided roles for the keys below to order the view.
        // The keys 1, 4, 2, 3 in list order become 4, 3, 2, 1 in the view.
        TestVersionList list({ Pointer, Ver, Id, Type, Sort });
        TestVersionRow snapshot = row("25w01a", 2);
        snapshot.type = "snapshot";
        list.setRows({ row("1.20", 1), row("1.21.11", 4), snapshot, row("1.21", 3) });
        VersionProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&list);
        QCOMPARE(shownVersions(proxy), (QStringList{ "1.21.11", "1.21", "25w01a", "1.20" }));

        // The search ignores case and matches anywhere in the version: "W01" finds "25w01a".
        proxy.setSearch("W01");
        QCOMPARE(shownVersions(proxy), QStringList{ "25w01a" });
        // This is a substring match and not an exact one, so "1.21" keeps "1.21.11" as well.
        proxy.setSearch("1.21");
        QCOMPARE(shownVersions(proxy), (QStringList{ "1.21.11", "1.21" }));
        proxy.setSearch(QString());
        QCOMPARE(shownVersions(proxy).size(), 4);

        proxy.setFilter(Type, [](const QString& type) { return type == "snapshot"; });
        QCOMPARE(shownVersions(proxy), QStringList{ "25w01a" });
        // A second predicate for the same role replaces the first.
        proxy.setFilter(Type, [](const QString& type) { return type == "release"; });
        QCOMPARE(shownVersions(proxy), (QStringList{ "1.21.11", "1.21", "1.20" }));
        QCOMPARE(proxy.filters().size(), 1);
        // Search and filters apply together: the release filter leaves three versions and the
        // search then narrows them to one.
        proxy.setSearch("1.20");
        QCOMPARE(shownVersions(proxy), QStringList{ "1.20" });
        // Despite its name, clearFilters() resets the search text too.
        proxy.clearFilters();
        QVERIFY(proxy.search().isEmpty());
        QVERIFY(proxy.filters().isEmpty());
        QCOMPARE(shownVersions(proxy).size(), 4);

        // The list changing under the proxy.
        list.appendRow(row("1.22", 5));
        // The new row was appended last in the list, but its key 5 is above the highest key so
        // far, 4, so it shows first.
        QCOMPARE(shownVersions(proxy).first(), QStringLiteral("1.22"));
        // The list's first row is "1.20", which stands last in the view. Removing it checks that
        // source rows are mapped to view rows and not taken by position.
        list.removeFirstRow();
        QCOMPARE(shownVersions(proxy), (QStringList{ "1.22", "1.21.11", "1.21", "25w01a" }));
    }

    void predicateForAnUnansweredRole()
    {
        TestVersionList list;
        list.setRows({ row("1.0", 1) });
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        QStringList seen;
        proxy.setFilter(BaseVersionList::BranchRole, [&seen](const QString& text) {
            seen.append(text);
            return true;
        });
        // The predicate has already run by the time setFilter() returns, once for the single row,
        // and received an empty string for the role the list does not answer.
        QCOMPARE(seen, QStringList{ QString() });
    }

    void installedLabel()
    {
        TestVersionList list;
        list.setRows({ row("1.21", 2), row("1.21.1", 1) });
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
        proxy.setCurrentVersion("1.21");
        // Setting the current version emits no dataChanged. The label is worked out when the
        // display text is read.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("1.21 (installed)"));
        // The installed version is matched as a whole, so "1.21.1" is not labelled although it
        // starts with "1.21".
        QCOMPARE(proxy.index(1, 0).data().toString(), QStringLiteral("1.21.1"));
        // The suffix belongs to the display text alone; code that reads the version role gets the
        // bare version.
        QCOMPARE(proxy.index(0, 0).data(Ver).toString(), QStringLiteral("1.21"));
        QCOMPARE(proxy.indexOfVersion("1.21.1"), proxy.index(1, 0));
        // "1.2" is a prefix of both rows and equal to neither, so there is no match.
        QVERIFY(!proxy.indexOfVersion("1.2").isValid());
    }

    void recommendedIndex_data()
    {
        QTest::addColumn<Roles>("roles");
        QTest::addColumn<QList<bool>>("recommended");  // in list order; sort keys descend
        QTest::addColumn<int>("expected");              // -1: invalid
        const Roles withRole{ Pointer, Ver, Id, Type, Recommended, Sort };
        // Rows 1 and 3 are marked and the later one is returned, hence 3.
        QTest::newRow("the last recommended in view order") << withRole << QList<bool>{ false, true, false, true } << 3;
        QTest::newRow("one recommended") << withRole << QList<bool>{ false, true, false } << 1;
        // With nothing marked the first row is the fallback, so a list that has rows still yields
        // an index.
        QTest::newRow("none marked") << withRole << QList<bool>{ false, false } << 0;
        QTest::newRow("no recommended role") << Roles{ Pointer, Ver, Id, Type, Sort } << QList<bool>{ false, true }
                                             << 0;
        QTest::newRow("empty list") << withRole << QList<bool>{} << -1;
    }
    void recommendedIndex()
    {
        QFETCH(Roles, roles);
        QFETCH(QList<bool>, recommended);
        QFETCH(int, expected);
        TestVersionList list(roles);
        QList<TestVersionRow> rows;
        // Keys run 100, 99, 98 and so on, which keeps view rows equal to list positions, so the
        // expected number can be read straight off the row's flags.
        for (int i = 0; i < recommended.size(); ++i)
            rows.append(row(QString::number(i), 100 - i, recommended.at(i)));
        list.setRows(rows);
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        const QModelIndex found = proxy.recommendedIndex();
        QCOMPARE(found.isValid() ? found.row() : -1, expected);
        if (found.isValid())
            QCOMPARE(found.column(), 0);
    }

    void changingListsKeepsSearchAndFilters()
    {
        // The two lists differ in their roles: only the first provides the recommended flag,
        // though "1.0" carries it in both.
        TestVersionList starred({ Pointer, Ver, Id, Type, Recommended });
        starred.setRows({ row("1.0", 1, true) });
        TestVersionList plain;
        plain.setRows({ row("1.0", 1, true), row("2.0", 2) });
        VersionProxyModel proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&starred);
        proxy.setSearch("1.");
        QCOMPARE(proxy.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Recommended"));
        proxy.setSourceModel(&plain);
        // The search set for the first list still applies and hides "2.0" in the second.
        QCOMPARE(shownVersions(proxy), QStringList{ "1.0" });
        // What the proxy knows about available roles has to follow the new list. Kept from the old
        // one, it would still decorate this cell.
        QVERIFY(!proxy.index(0, 0).data(Qt::DecorationRole).isValid());
        QCOMPARE(proxy.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("id-1.0"));
        // A null source is allowed and leaves a table with neither rows nor columns.
        proxy.setSourceModel(nullptr);
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.columnCount(), 0);
    }

    void sourceChangesRepaintWholeRows()
    {
        TestVersionList list({ Pointer, Ver, Id, Time, Type });
        list.setRows({ row("1.0", 1) });
        VersionProxyModel proxy;
        proxy.setSourceModel(&list);
        QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
        // The list reports one changed cell and one role, while the proxy spreads that row over
        // three columns.
        emit list.dataChanged(list.index(0), list.index(0), { Ver });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), proxy.index(0, 0));
        // Version, released and type make columns 0 to 2, so the forwarded range has to end at 2
        // for the whole row to be redrawn.
        QCOMPARE(changed.at(0).at(1).toModelIndex(), proxy.index(0, 2));
        // In Qt an empty role list means that all roles may have changed. Forwarding just the
        // version role could leave text, icon or tool tip stale.
        QVERIFY(changed.at(0).at(2).value<QList<int>>().isEmpty());
    }
};

QTEST_MAIN(VersionProxyModelTest)
#include "VersionProxyModelTest.moc"
