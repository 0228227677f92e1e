/*
 * Checks what the shared version list model answers for its roles, for a list without children,
 * and for lookups by id. Two stubs supply the data: a version made of three strings and a list
 * that hands out fixed entries, so the results come from the base class working through at() and
 * count(). The tests share a sample of three entries whose row order and names the expected values
 * rely on.
 */
#include "meta/BaseVersionList.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

class StubVersion : public BaseVersion {
public:
    StubVersion(QString id, QString name, QString type) : m_id(std::move(id)), m_name(std::move(name)), m_type(std::move(type)) {}
    QString descriptor() const override { return m_id; }
    QString name() const override { return m_name; }
    QString typeString() const override { return m_type; }
    // Ordering goes by the id text, so it is independent of the name and type shown for the same
    // entry.
    bool operator<(const BaseVersion& other) const override { return m_id < other.descriptor(); }
    bool operator>(const BaseVersion& other) const override { return m_id > other.descriptor(); }

private:
    QString m_id, m_name, m_type;
};

class StubList : public BaseVersionList {
public:
    explicit StubList(QList<BaseVersion::Ptr> versions) : m_versions(std::move(versions)) {}
    Task::Ptr getLoadTask(bool) override { return nullptr; }
    bool isLoaded() override { return true; }
    // No range check here: QList::at needs a row from 0 to count() - 1, so callers have to reject
    // others first.
    BaseVersion::Ptr at(int row) const override { return m_versions.at(row); }
    int count() const override { return int(m_versions.size()); }
    void sortVersions() override {}
    void updateListData(QList<BaseVersion::Ptr> versions) override { m_versions = versions; }

private:
    QList<BaseVersion::Ptr> m_versions;
};

}  // namespace

class BaseVersionListTest : public QObject {
    Q_OBJECT

private slots:
    void roles_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("version") << 0 << int(BaseVersionList::VersionRole) << QVariant("java17");
        QTest::newRow("version id") << 0 << int(BaseVersionList::VersionIdRole) << QVariant("id-a");
        QTest::newRow("type") << 0 << int(BaseVersionList::TypeRole) << QVariant("release");
        QTest::newRow("branch is empty") << 0 << int(BaseVersionList::BranchRole) << QVariant();
        // The leading "java" becomes "Java ", so "java17" reads "Java 17". The bare "java" in row
        // 1 therefore ends in a space, and "Java21" in row 2 stays as it is because the match is
        // case-sensitive.
        QTest::newRow("java major") << 0 << int(BaseVersionList::JavaMajorRole) << QVariant("Java 17");
        QTest::newRow("java alone") << 1 << int(BaseVersionList::JavaMajorRole) << QVariant("Java ");
        QTest::newRow("capital Java unchanged") << 2 << int(BaseVersionList::JavaMajorRole) << QVariant("Java21");
        QTest::newRow("display role empty") << 0 << int(Qt::DisplayRole) << QVariant();
        QTest::newRow("role past the table") << 0 << int(BaseVersionList::ArchitectureRole + 1) << QVariant();
        // The sample has rows 0 to 2, so row 3 must give an empty value before at(3) is tried.
        QTest::newRow("row equal to count") << 3 << int(BaseVersionList::VersionRole) << QVariant();
    }

    void roles()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        StubList list(sample());
        // The tester exercises the model as soon as it is built and reports broken model rules as
        // failures of this test.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.data(list.index(row, 0), role), expected);
    }

    void pointerRoleHoldsTheEntry()
    {
        // The list is kept because sample() makes new objects on each call, and shared pointers
        // compare by address.
        const auto versions = sample();
        StubList list(versions);
        const QVariant value = list.data(list.index(1, 0), BaseVersionList::VersionPointerRole);
        QCOMPARE(value.value<BaseVersion::Ptr>(), versions.at(1));
        // Lookups of a metatype by name depend on this exact text, so a changed alias or type
        // would show up here.
        QCOMPARE(QByteArray(QMetaType::fromType<BaseVersion::Ptr>().name()), QByteArray("std::shared_ptr<BaseVersion>"));
        // The pointer role has no name, so it can be asked for by number but not through
        // roleNames().
        QVERIFY(!list.roleNames().contains(BaseVersionList::VersionPointerRole));
        QCOMPARE(list.roleNames().value(BaseVersionList::JavaMajorRole), QByteArray("javaMajor"));
    }

    void flatListAndLookups()
    {
        StubList list(sample());
        // A valid parent index has no rows or columns, as a flat list requires.
        QCOMPARE(list.rowCount(list.index(0, 0)), 0);
        QCOMPARE(list.columnCount(list.index(0, 0)), 0);
        QCOMPARE(list.findVersion(QStringLiteral("id-b")), list.at(1));
        QCOMPARE(list.findVersion(QStringLiteral("ID-B")), nullptr);
        // The first entry is the recommended one; a list with no entries answers null.
        QCOMPARE(list.getRecommended(), list.at(0));

        StubList empty({});
        QCOMPARE(empty.getRecommended(), nullptr);
    }

private:
    static QList<BaseVersion::Ptr> sample()
    {
        return { std::make_shared<StubVersion>("id-a", "java17", "release"),
                 std::make_shared<StubVersion>("id-b", "java", "snapshot"),
                 std::make_shared<StubVersion>("id-c", "Java21", "release") };
    }
};

QTEST_GUILESS_MAIN(BaseVersionListTest)
#include "BaseVersionListTest.moc"
