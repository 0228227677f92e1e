/*
 * Feeds FilterModel from a small list model that can insert or remove a row in the middle of its
 * own relayout, and checks which signals FilterModel sends on. Persistent indexes taken before the
 * change show whether rows are still tracked correctly afterwards, and a model tester watches the
 * signals for broken rules. One test nests the row change in a relayout, the other makes it on its
 * own.
 */
#include "ui/pages/instance/screenshots/FilterModel.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

namespace nestedchanges {

// A list that, like the folder model placing its root folder while it sorts,
// inserts or removes a row inside its own relayout. It keeps its own
// persistent indexes right through both.
class NestingModel : public QAbstractListModel {
public:
    explicit NestingModel(QStringList rows) : m_rows(std::move(rows)) {}

    // The list is flat, so a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return m_rows.at(index.row());
    }

    void insert(int row, const QString& name)
    {
        beginInsertRows({}, row, row);
        m_rows.insert(row, name);
        endInsertRows();
    }
    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // Reverses the order; `inside` runs after the relayout has been announced.
    void reverseWith(const std::function<void()>& inside)
    {
        emit layoutAboutToBeChanged();
        inside();
        // Collected only after the nested change, since that may have shifted the rows. With
        // "b.png" removed, "c.png" is already at row 1 here, not 2.
        const QModelIndexList before = persistentIndexList();
        // The names tie old rows to new ones across the reversal. The lookup by indexOf finds the
        // first match, so names in the list must be unique.
        QStringList names;
        for (const QModelIndex& index : before)
            names.append(m_rows.at(index.row()));
        std::reverse(m_rows.begin(), m_rows.end());
        QModelIndexList after;
        for (const QString& name : std::as_const(names))
            after.append(index(int(m_rows.indexOf(name))));
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }

private:
    QStringList m_rows;
};

// Lists the texts of the top-level rows. For FilterModel these come without the ".png" that the
// source names have.
QStringList shown(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

}  // namespace nestedchanges

using nestedchanges::NestingModel;
using nestedchanges::shown;

// The display model finishes one change before it begins the next, also when
// its source nests them: views and testers act on each change as it comes.
class NestedFolderChangesTest : public QObject {
    Q_OBJECT

private slots:
    void rowChangesInsideARelayoutArePartOfIt_data()
    {
        QTest::addColumn<QString>("nested");
        QTest::addColumn<QStringList>("expected");
        // The new row is appended to a, b, c before the reversal, so it comes out first.
        QTest::newRow("row inserted") << "insert" << QStringList{ "new", "c", "b", "a" };
        QTest::newRow("row removed") << "remove" << QStringList{ "c", "a" };
    }
    void rowChangesInsideARelayoutArePartOfIt()
    {
        QFETCH(QString, nested);
        QFETCH(QStringList, expected);
        NestingModel source({ "a.png", "b.png", "c.png" });
        FilterModel model;
        model.setSourceModel(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Kept for the outer rows, which neither case removes; the row between them is the one
        // that may go.
        const QPersistentModelIndex a = model.index(0, 0);
        const QPersistentModelIndex c = model.index(2, 0);
        // The spies start after the source is set, so they count only what the relayout causes.
        QSignalSpy relayouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        source.reverseWith([&] {
            if (nested == QLatin1String("insert"))
                source.insert(3, QStringLiteral("new.png"));
            else
                source.remove(1);
        });

        // The nested row change must be absorbed: one layoutChanged stands for both, and no row
        // signal gets out.
        QCOMPARE(relayouts.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(shown(model), expected);
        QCOMPARE(a.data().toString(), QStringLiteral("a"));
        QCOMPARE(c.data().toString(), QStringLiteral("c"));
        // For the inserted row, a moves from 0 to 3 and c from 2 to 1. For the removed row, a ends
        // at 1 and c at 0.
        QCOMPARE(a.row(), int(expected.indexOf("a")));
        QCOMPARE(c.row(), int(expected.indexOf("c")));
    }

    // Outside a relayout every row change is passed on, and kept indexes follow.
    void rowChangesOnTheirOwnArePassedOn()
    {
        NestingModel source({ "a.png", "b.png" });
        FilterModel model;
        model.setSourceModel(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QPersistentModelIndex b = model.index(1, 0);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        source.insert(0, QStringLiteral("first.png"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(b.row(), 2);
        // Row 1 is now "a.png", since the insertion pushed it down. Removing it brings b from row
        // 2 back to 1.
        source.remove(1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(b.row(), 1);
        QCOMPARE(b.data().toString(), QStringLiteral("b"));
        QCOMPARE(shown(model), (QStringList{ "first", "b" }));
    }
};

QTEST_MAIN(NestedFolderChangesTest)
#include "NestedFolderChangesTest.moc"
