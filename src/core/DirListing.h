#pragma once

#include <QDirIterator>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Walks a folder like Qt 6.8's QDirListing, with the same flag values.
// Entries come depth first: a folder, then (when recursing) its content.
//
//   for (const QFileInfo& entry : DirListing(path, DirListing::IteratorFlag::Recursive))
//
// Entry paths are the listed folder's path as given, "/" and the names below it.
class DirListing {
public:
    enum class IteratorFlag {
        Default = 0x000000,
        ExcludeFiles = 0x000004,
        ExcludeDirs = 0x000008,
        ExcludeSpecial = 0x000010,
        ResolveSymlinks = 0x000020,
        FilesOnly = ExcludeDirs | ExcludeSpecial,
        DirsOnly = ExcludeFiles | ExcludeSpecial,
        IncludeHidden = 0x000040,
        IncludeDotAndDotDot = 0x000080,
        CaseSensitive = 0x000100,
        Recursive = 0x000400,
        FollowDirSymlinks = 0x000800,
    };
    Q_DECLARE_FLAGS(IteratorFlags, IteratorFlag)

    explicit DirListing(const QString& path, IteratorFlags flags = IteratorFlag::Default);
    DirListing(const QString& path, const QStringList& nameFilters, IteratorFlags flags = IteratorFlag::Default);

    QStringList nameFilters() const { return m_nameFilters; }

    class const_iterator;
    struct sentinel {};

    // Starts a fresh walk each time.
    const_iterator begin() const;
    sentinel end() const { return {}; }

    // The whole walk at once.
    QList<QFileInfo> entries() const;

private:
    QString m_path;
    QStringList m_nameFilters;
    IteratorFlags m_flags;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DirListing::IteratorFlags)

class DirListing::const_iterator {
public:
    using value_type = QFileInfo;
    using difference_type = std::ptrdiff_t;
    using reference = const QFileInfo&;
    using pointer = const QFileInfo*;
    using iterator_category = std::input_iterator_tag;

    const_iterator();
    ~const_iterator();
    const_iterator(const_iterator&&) noexcept;
    const_iterator& operator=(const_iterator&&) noexcept;

    reference operator*() const { return m_current; }
    pointer operator->() const { return &m_current; }
    const_iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const const_iterator& it, sentinel) { return it.m_state == nullptr; }

private:
    friend class DirListing;
    struct State;
    explicit const_iterator(std::unique_ptr<State> state);
    void advance();

    std::unique_ptr<State> m_state;
    QFileInfo m_current;
};
