#pragma once

#include "ui/models/PathPrefixTree.h"

#include <QSortFilterProxyModel>
#include <QStringList>

#include <functional>

class QFileInfo;

// The check-box tree of an instance folder in the export dialogs, over a
// QFileSystemModel rooted at the folder. Unchecked entries are kept as a set
// of blocked paths, from which every entry's tri-state check state follows;
// entries the owner marks as always ignored are hidden. Folders sort first.
class FileIgnoreProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    FileIgnoreProxy(QString root, QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    QString relativePath(const QString& absolutePath) const;
    bool setCheckState(const QModelIndex& index, int state);

    // Always ignored: file names, file-name endings and relative paths (with
    // everything below them). Filled by the owner before the view shows the model.
    QStringList& ignoredNames() { return m_ignoredNames; }
    QStringList& ignoredSuffixes() { return m_ignoredSuffixes; }
    PathPrefixTree& ignoredPaths() { return m_ignoredPaths; }

    bool isIgnored(const QFileInfo& file) const;
    // Whether an export leaves the file out: unchecked or ignored.
    bool isExcluded(const QFileInfo& file) const;
    // Also called excludesFile where the pack exports filter their files.
    bool excludesFile(const QFileInfo& file) const { return isExcluded(file); }
    // isExcluded over a copy of the sets as they are now, for a walk on another thread.
    std::function<bool(const QFileInfo&)> exclusionFilter() const;
    // Something below the entry is unchecked.
    bool hasBlockedChildren(const QModelIndex& index) const;

    const PathPrefixTree& blockedPathsForTests() const { return m_blocked; }
    void setBlockedPaths(const QStringList& paths);
    // One path a line, "\n" only; a file that does not open changes nothing.
    void loadBlockedPathsFromFile(const QString& fileName);
    void saveBlockedPathsToFile(const QString& fileName);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    Qt::CheckState checkState(const QString& relative) const;
    void uncoverTarget(const QString& target);
    void notifyCheckStates(const QModelIndex& index);

    QString m_root;
    PathPrefixTree m_blocked;
    QStringList m_ignoredNames;
    QStringList m_ignoredSuffixes;
    PathPrefixTree m_ignoredPaths;
};
