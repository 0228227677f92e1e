#include "core/DirListing.h"

#include <QRegularExpression>

#include <vector>

using Flag = DirListing::IteratorFlag;

struct DirListing::const_iterator::State {
    DirListing::IteratorFlags flags;
    QList<QRegularExpression> nameFilters;
    std::vector<std::unique_ptr<QDirIterator>> folders;
    // Canonical paths of the folders being walked, to catch link loops.
    QStringList canonicalPaths;

    void enter(const QString& path, const QString& canonical)
    {
        QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System;
        if (!flags.testFlag(Flag::IncludeDotAndDotDot))
            filters |= QDir::NoDotAndDotDot;
        folders.push_back(std::make_unique<QDirIterator>(path, filters));
        canonicalPaths.append(canonical);
    }

    void leave()
    {
        folders.pop_back();
        canonicalPaths.removeLast();
    }

    bool listed(const QFileInfo& entry, bool dotOrDotDot) const
    {
        enum class Kind { File, Folder, Special } kind;
        if (entry.isSymLink() && !flags.testFlag(Flag::ResolveSymlinks)) {
            kind = Kind::Special;
        } else if (entry.isSymLink() && !entry.exists()) {
            return false;  // dangling
        } else {
            kind = entry.isDir() ? Kind::Folder : entry.isFile() ? Kind::File : Kind::Special;
        }
        if (kind == Kind::File && flags.testFlag(Flag::ExcludeFiles))
            return false;
        if (kind == Kind::Folder && flags.testFlag(Flag::ExcludeDirs))
            return false;
        if (kind == Kind::Special && flags.testFlag(Flag::ExcludeSpecial))
            return false;
        if (dotOrDotDot || nameFilters.isEmpty())
            return true;
        const QString name = entry.fileName();
        for (const auto& filter : nameFilters) {
            if (filter.match(name).hasMatch())
                return true;
        }
        return false;
    }

    // Returns the canonical path of a folder to walk into, or an empty string.
    QString descendInto(const QFileInfo& entry) const
    {
        if (!flags.testFlag(Flag::Recursive) || !entry.isDir())
            return QString();
        if (!entry.isSymLink())
            return entry.canonicalFilePath();
        if (!flags.testFlag(Flag::FollowDirSymlinks))
            return QString();
        const QString canonical = entry.canonicalFilePath();
        if (canonical.isEmpty() || canonicalPaths.contains(canonical))
            return QString();
        return canonical;
    }
};

DirListing::DirListing(const QString& path, IteratorFlags flags) : m_path(path), m_flags(flags) {}

DirListing::DirListing(const QString& path, const QStringList& nameFilters, IteratorFlags flags)
    : m_path(path), m_nameFilters(nameFilters), m_flags(flags)
{}

DirListing::const_iterator DirListing::begin() const
{
    auto state = std::make_unique<const_iterator::State>();
    state->flags = m_flags;
    const auto caseOption = m_flags.testFlag(Flag::CaseSensitive) ? QRegularExpression::NoPatternOption
                                                                   : QRegularExpression::CaseInsensitiveOption;
    for (const QString& pattern : m_nameFilters)
        state->nameFilters.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern), caseOption));
    state->enter(m_path, QFileInfo(m_path).canonicalFilePath());
    const_iterator it(std::move(state));
    it.advance();
    return it;
}

QList<QFileInfo> DirListing::entries() const
{
    QList<QFileInfo> result;
    for (const QFileInfo& entry : *this)
        result.append(entry);
    return result;
}

DirListing::const_iterator::const_iterator() = default;
DirListing::const_iterator::~const_iterator() = default;
DirListing::const_iterator::const_iterator(const_iterator&&) noexcept = default;
DirListing::const_iterator& DirListing::const_iterator::operator=(const_iterator&&) noexcept = default;

DirListing::const_iterator::const_iterator(std::unique_ptr<State> state) : m_state(std::move(state)) {}

DirListing::const_iterator& DirListing::const_iterator::operator++()
{
    advance();
    return *this;
}

void DirListing::const_iterator::advance()
{
    if (!m_state)
        return;
    auto& state = *m_state;
    while (!state.folders.empty()) {
        QDirIterator& folder = *state.folders.back();
        if (!folder.hasNext()) {
            state.leave();
            continue;
        }
        folder.next();
        const QFileInfo entry = folder.fileInfo();
        const QString name = entry.fileName();
        const bool dotOrDotDot = name == QLatin1String(".") || name == QLatin1String("..");
        if (!dotOrDotDot && entry.isHidden() && !state.flags.testFlag(Flag::IncludeHidden))
            continue;

        const bool listed = state.listed(entry, dotOrDotDot);
        if (!dotOrDotDot) {
            // The folder's content comes right after the folder itself.
            if (const QString canonical = state.descendInto(entry); !canonical.isEmpty())
                state.enter(entry.filePath(), canonical);
        }
        if (listed) {
            m_current = entry;
            return;
        }
    }
    m_state.reset();
    m_current = QFileInfo();
}
