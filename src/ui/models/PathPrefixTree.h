#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A set of relative paths ("/"-separated) kept as a tree of path components.
// A node is "contained" when the path leading to it is in the set; a node may
// exist without being contained when something below it is. Components are
// compared exactly and paths are never cleaned, so an empty component (from a
// doubled or leading "/") is a key of its own.
class PathPrefixTree {
public:
    // Adds the path; anything below it is dropped. Returns the path's node.
    PathPrefixTree& insert(const QString& path);
    // Takes the path out of the set, dropping ancestors left empty; false when
    // the path leads nowhere. On the empty path (this node) an uncontained
    // node drops everything below it.
    bool remove(const QString& path);
    // The path or a folder on the way to it is in the set.
    bool covers(const QString& path) const;
    // The shortest leading part of the path that is in the set; null when none
    // is, empty when this node itself is.
    QString coveringPath(const QString& path) const;
    bool exists(const QString& path) const;
    PathPrefixTree* find(const QString& path);
    const PathPrefixTree* find(const QString& path) const;
    // Drops everything below; the contained flag stays.
    void clear();
    // Every contained path, deeper paths before their contained ancestor and
    // siblings in key order.
    QStringList toStringList() const;

    bool contained() const { return m_contained; }
    const QMap<QString, PathPrefixTree>& children() const { return m_children; }

private:
    enum class RemoveResult { Failed, Succeeded, HasChildren };
    RemoveResult removeInternal(QStringView path);
    QString coveringPathInternal(QStringView path, bool atNode) const;
    const PathPrefixTree* findInternal(QStringView path) const;

    QMap<QString, PathPrefixTree> m_children;
    bool m_contained = false;
};
