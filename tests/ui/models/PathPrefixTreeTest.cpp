/*
 * Exercises a tree of slash-separated paths that has a node per path component and marks the nodes
 * that were inserted themselves. The listing, removal and covering tests are driven by tables: a
 * row gives the paths to insert, treeOf builds a fresh tree from them, and the test compares
 * listings or lookups with the row's expectations. The last two tests work on single nodes
 * instead, since a node is itself a tree whose paths start below it.
 */
#include "ui/models/PathPrefixTree.h"

#include <QTest>

namespace {

// Order matters to the result: inserting a path drops what lies below it, so "config/sub.txt" then
// "config" leaves one path, while the reverse order leaves two.
PathPrefixTree treeOf(const QStringList& paths)
{
    PathPrefixTree tree;
    for (const QString& path : paths)
        tree.insert(path);
    return tree;
}

}  // namespace

class PathPrefixTreeTest : public QObject {
    Q_OBJECT

private slots:
    void insertAndList_data()
    {
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QStringList>("listed");
        // A node is listed after its children, so the ancestor comes last although it was inserted
        // first.
        QTest::newRow("deeper path before its ancestor")
            << QStringList{ "config", "config/sub.txt" } << QStringList{ "config/sub.txt", "config" };
        QTest::newRow("ancestor inserted later replaces what is below")
            << QStringList{ "config/sub.txt", "config" } << QStringList{ "config" };
        // B is 0x42 and a is 0x61, so B leads regardless of how a locale would sort them.
        QTest::newRow("siblings in code-unit order")
            << QStringList{ "b", "a", "B", "a/z" } << QStringList{ "B", "a/z", "a", "b" };
        QTest::newRow("names differing in case stay apart")
            << QStringList{ "Mods", "mods" } << QStringList{ "Mods", "mods" };
        // The path splits into a, an empty name and b, and joining them gives the double slash
        // back.
        QTest::newRow("empty component is a key") << QStringList{ "a//b" } << QStringList{ "a//b" };
        QTest::newRow("intermediate nodes are not listed") << QStringList{ "x/y/z" } << QStringList{ "x/y/z" };
    }
    void insertAndList()
    {
        QFETCH(QStringList, inserted);
        QFETCH(QStringList, listed);
        QCOMPARE(treeOf(inserted).toStringList(), listed);
    }

    void remove_data()
    {
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("nodes");  // nodes that still exist
        QTest::newRow("unknown path") << QStringList{ "a" } << "b" << false << QStringList{ "a" } << QStringList{ "a" };
        QTest::newRow("unknown path below a leaf")
            << QStringList{ "a" } << "a/b" << false << QStringList{ "a" } << QStringList{ "a" };
        QTest::newRow("empty ancestors go too")
            << QStringList{ "x/y/z" } << "x/y/z" << true << QStringList{} << QStringList{};
        QTest::newRow("stops at a contained ancestor")
            << QStringList{ "x", "x/y" } << "x/y" << true << QStringList{ "x" } << QStringList{ "x" };
        // x was never inserted, so it is not listed, but it has to survive as the way to x/b.
        QTest::newRow("stops at an ancestor with other children")
            << QStringList{ "x/a", "x/b" } << "x/a" << true << QStringList{ "x/b" } << QStringList{ "x", "x/b" };
        QTest::newRow("contained node keeps what is below it")
            << QStringList{ "x", "x/a" } << "x" << true << QStringList{ "x/a" } << QStringList{ "x", "x/a" };
        // x exists here just as a step towards x/a and x/b. Removing it takes both along and still
        // reports true.
        QTest::newRow("uncontained node drops what is below it")
            << QStringList{ "x/a", "x/b" } << "x" << true << QStringList{} << QStringList{};
    }
    void remove()
    {
        QFETCH(QStringList, inserted);
        QFETCH(QString, removed);
        QFETCH(bool, result);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, nodes);
        PathPrefixTree tree = treeOf(inserted);
        QCOMPARE(tree.remove(removed), result);
        QCOMPARE(tree.toStringList(), listed);
        QStringList existing;
        // The probes stand in the same order as the entries of the nodes column, because the two
        // lists are compared element by element.
        for (const char* path : { "a", "x", "x/a", "x/b", "x/y" }) {
            if (tree.exists(path))
                existing.append(path);
        }
        QCOMPARE(existing, nodes);
    }

    void covering_data()
    {
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cover");  // "<null>" for none
        QTest::newRow("nothing") << QStringList{ "a" } << "b" << "<null>";
        QTest::newRow("the path itself") << QStringList{ "mods" } << "mods" << "mods";
        QTest::newRow("a folder above") << QStringList{ "mods" } << "mods/a/b.jar" << "mods";
        QTest::newRow("the shortest of two") << QStringList{ "a/b/c", "a" } << "a/b/c/d" << "a";
        QTest::newRow("deeper nodes do not cover") << QStringList{ "mods/a.jar" } << "mods" << "<null>";
        QTest::newRow("a sibling with a longer name") << QStringList{ "mods/ab" } << "mods/abc" << "<null>";
        QTest::newRow("a sibling with a shorter name") << QStringList{ "mods/abc" } << "mods/ab" << "<null>";
        QTest::newRow("case matters") << QStringList{ "Mods" } << "mods/a" << "<null>";
        QTest::newRow("nested cover is spelled with slashes") << QStringList{ "a/b" } << "a/b/c" << "a/b";
    }
    void covering()
    {
        QFETCH(QStringList, inserted);
        QFETCH(QString, path);
        QFETCH(QString, cover);
        const PathPrefixTree tree = treeOf(inserted);
        const QString found = tree.coveringPath(path);
        // QString compares a null string equal to an empty one, so null is turned into a marker
        // before the comparison.
        QCOMPARE(found.isNull() ? QStringLiteral("<null>") : found, cover);
        QCOMPARE(tree.covers(path), cover != "<null>");
    }

    // Asked from the contained node itself, the covering path relative to that node is empty,
    // while null still means no cover. Callers have to test isNull() rather than isEmpty() to tell
    // the two apart.
    void containedNodeIsItsOwnEmptyCover()
    {
        PathPrefixTree tree;
        PathPrefixTree& node = tree.insert("mods");
        QVERIFY(node.contained());
        const QString cover = node.coveringPath("a.jar");
        QVERIFY(!cover.isNull());
        QVERIFY(cover.isEmpty());
        QVERIFY(tree.coveringPath("elsewhere").isNull());
    }

    void findAndClear()
    {
        PathPrefixTree tree = treeOf({ "a/b", "a/c" });
        // Looking up a missing child gives null even though its parent exists.
        QVERIFY(!tree.find("a/d"));
        PathPrefixTree* a = tree.find("a");
        QVERIFY(a);
        QVERIFY(!a->contained());
        QCOMPARE(a->children().keys(), (QStringList{ "b", "c" }));
        tree.insert("a");
        // Calling clear() on a contained node leaves its mark in place, so a is still listed
        // afterwards.
        tree.find("a")->clear();
        QVERIFY(tree.find("a")->contained());
        QCOMPARE(tree.toStringList(), QStringList{ "a" });
    }
};

QTEST_MAIN(PathPrefixTreeTest)
#include "PathPrefixTreeTest.moc"
