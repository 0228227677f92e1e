/*
 * Stores paths as nested maps with one component per level, and each operation walks down by
 * splitting off the first component. Only the contained flag marks membership, so reaching a node
 * does not prove that its path is in the set. Removal prunes nodes that no longer lead anywhere,
 * which lets callers take an uncontained node as a sign of something contained below.
 */
#include "ui/models/PathPrefixTree.h"

namespace {

// The first component and the rest of the path; hasRest is false for the last component.
struct Split {
    QStringView first;
    QStringView rest;
    bool hasRest = false;
};

// "mods/x/a" gives "mods" and "x/a"; "a" gives "a" without a rest. The views point into the
// caller's string, which has to outlive them.
Split splitPath(QStringView path)
{
    const qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        return { path, {}, false };
    return { path.first(slash), path.sliced(slash + 1), true };
}

}  // namespace

PathPrefixTree& PathPrefixTree::insert(const QString& path)
{
    PathPrefixTree* node = this;
    QStringView remaining(path);
    for (;;) {
        const Split split = splitPath(remaining);
        const QString key = split.first.toString();
        if (!split.hasRest) {
            PathPrefixTree& leaf = node->m_children[key];
            // Replacing the node drops its subtree: inserting "mods" after "mods/a" leaves only
            // "mods". In the other order both stay, as contained nodes passed on the way are not
            // changed.
            leaf = PathPrefixTree();
            leaf.m_contained = true;
            return leaf;
        }
        node = &node->m_children[key];
        remaining = split.rest;
    }
}

bool PathPrefixTree::remove(const QString& path)
{
    return removeInternal(QStringView(path)) != RemoveResult::Failed;
}

PathPrefixTree::RemoveResult PathPrefixTree::removeInternal(QStringView path)
{
    if (path.isEmpty()) {
        if (m_contained) {
            m_contained = false;
            // Succeeded tells the parent to erase this node; HasChildren means the removal worked
            // but the node is still needed.
            return m_children.isEmpty() ? RemoveResult::Succeeded : RemoveResult::HasChildren;
        }
        m_children.clear();
        return RemoveResult::Succeeded;
    }
    const Split split = splitPath(path);
    const auto child = m_children.find(split.first.toString());
    if (child == m_children.end())
        return RemoveResult::Failed;
    const RemoveResult answer = child->removeInternal(split.hasRest ? split.rest : QStringView());
    if (answer != RemoveResult::Succeeded)
        return answer;
    m_children.erase(child);
    // Removing "a/b" from a set of "a/b" and "a/c" erases b but keeps a, and the answer
    // HasChildren stops the pruning above it.
    return (m_contained || !m_children.isEmpty()) ? RemoveResult::HasChildren : RemoveResult::Succeeded;
}

bool PathPrefixTree::covers(const QString& path) const
{
    return !coveringPath(path).isNull();
}

QString PathPrefixTree::coveringPath(const QString& path) const
{
    return coveringPathInternal(QStringView(path), false);
}

QString PathPrefixTree::coveringPathInternal(QStringView path, bool atNode) const
{
    // Tested before going deeper, so the shortest covering path wins.
    if (m_contained)
        return QStringLiteral("");  // empty, not null: this node itself
    if (atNode)
        return QString();
    const Split split = splitPath(path);
    const auto child = m_children.constFind(split.first.toString());
    if (child == m_children.cend())
        return QString();
    // Null and empty have to stay apart: null means no cover, empty means the child itself. For
    // "config/x/y" with "config/x" in the set, x answers empty, config answers "x" and the root
    // answers "config/x".
    const QString below = child->coveringPathInternal(split.rest, !split.hasRest);
    if (below.isNull())
        return QString();
    if (below.isEmpty())
        return split.first.toString();
    return split.first.toString() + u'/' + below;
}

bool PathPrefixTree::exists(const QString& path) const
{
    // Also true for a node that is merely passed on the way to a contained path.
    return find(path) != nullptr;
}

PathPrefixTree* PathPrefixTree::find(const QString& path)
{
    return const_cast<PathPrefixTree*>(findInternal(QStringView(path)));
}

const PathPrefixTree* PathPrefixTree::find(const QString& path) const
{
    return findInternal(QStringView(path));
}

const PathPrefixTree* PathPrefixTree::findInternal(QStringView path) const
{
    const PathPrefixTree* node = this;
    for (;;) {
        const Split split = splitPath(path);
        const auto child = node->m_children.constFind(split.first.toString());
        if (child == node->m_children.cend())
            return nullptr;
        node = &*child;
        if (!split.hasRest)
            return node;
        path = split.rest;
    }
}

void PathPrefixTree::clear()
{
    m_children.clear();
}

QStringList PathPrefixTree::toStringList() const
{
    QStringList result;
    for (auto child = m_children.cbegin(); child != m_children.cend(); ++child) {
        const QString prefix = child.key() + u'/';
        // The recursive call leaves out the child's own flag, so the child is added separately
        // below.
        for (const QString& below : child->toStringList())
            result.append(prefix + below);
        if (child->m_contained)
            result.append(child.key());
    }
    return result;
}
