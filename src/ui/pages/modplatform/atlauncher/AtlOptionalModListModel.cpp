/*
 * Holds the optional mods as rows and decides which of them are ticked. A click arrives through
 * setData() and toggleSelection(), which may first ask about a warning, and ends in
 * applySelection(), where the group and dependency rules spread the change to other rows. Share
 * codes, the recommended set and clearing write the whole selection at once and announce it
 * through notifyAll(). The selection is kept by mod name, whereas the rules work on row positions,
 * with rowByName linking the two.
 */
#include "ui/pages/modplatform/atlauncher/AtlOptionalModListModel.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "modpacks/atlauncher/ShareCode.h"
#include "net/Environment.h"
#include "net/Request.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QColor>
#include <QDebug>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

AtlOptionalModListModel::AtlOptionalModListModel(Services services, QWidget* parent, const ATLauncher::PackVersion& version,
                                                 QList<ATLauncher::VersionMod> mods)
    : QAbstractListModel(parent), m_services(services), m_parent(parent), m_version(version), m_mods(std::move(mods))
{
    Q_ASSERT(m_services.net);
    // The rules hold references into the rows: they must not be shared.
    m_mods.detach();
    // Filled completely before the next loop, because applySelection() finds dependencies by name
    // and a mod may depend on a later row. If two rows share a name, the later one wins.
    for (int row = 0; row < m_mods.size(); ++row)
        rowByName[m_mods.at(row).name] = row;
    for (int row = 0; row < m_mods.size(); ++row) {
        auto& mod = m_mods[row];
        m_selection[mod.name] = false;
        // No notification: the object is still being constructed, so no view can be connected to
        // it.
        applySelection(mod, row, mod.selected, false);
    }
}

QStringList AtlOptionalModListModel::selectedModNames() const
{
    QStringList names;
    // Walks the rows and not the selection map, so the names come in row order, and a name that a
    // share code brought in without a matching row is left out.
    for (const auto& mod : m_mods) {
        if (m_selection.value(mod.name))
            names << mod.name;
    }
    return names;
}

int AtlOptionalModListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_mods.size());
}

int AtlOptionalModListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant AtlOptionalModListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // An invalid index has row -1 and is caught here as well.
    if (row < 0 || row >= m_mods.size())
        return {};
    const auto& mod = m_mods.at(row);
    if (role == Qt::DisplayRole) {
        if (index.column() == NameColumn)
            return mod.name;
        if (index.column() == DescriptionColumn)
            return mod.description;
    } else if (role == Qt::ToolTipRole) {
        if (index.column() == DescriptionColumn)
            return mod.description;
    } else if (role == Qt::ForegroundRole) {
        // The mod's colour is a key into the version's table, whose value lacks the leading "#":
        // an entry "ff0000" gives "#ff0000". An unknown key falls through to the empty value, and
        // the view keeps its normal text colour.
        if (!mod.colour.isEmpty() && m_version.colours.contains(mod.colour))
            return QColor(QStringLiteral("#%1").arg(m_version.colours.value(mod.colour)));
    } else if (role == Qt::CheckStateRole) {
        if (index.column() == EnabledColumn)
            return m_selection.value(mod.name) ? Qt::Checked : Qt::Unchecked;
    } else if (role == Qt::AccessibleTextRole) {
        // The box alone says nothing to a screen reader.
        if (index.column() == EnabledColumn)
            return tr("Install %1").arg(mod.name);
    }
    return {};
}

// The value is ignored: each accepted write flips the current state. True means that the click was
// taken; with a warning to confirm, the tick changes later or not at all.
bool AtlOptionalModListModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (role != Qt::CheckStateRole || index.row() < 0 || index.row() >= m_mods.size())
        return false;
    toggleSelection(m_mods[index.row()], index.row());
    return true;
}

QVariant AtlOptionalModListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
        case EnabledColumn: return QString();
        case NameColumn: return QStringLiteral("Name");
        case DescriptionColumn: return QStringLiteral("Description");
        default: return {};
    }
}

Qt::ItemFlags AtlOptionalModListModel::flags(const QModelIndex& index) const
{
    auto flags = QAbstractListModel::flags(index);
    // A view draws a working checkbox when this flag and a check state from data() come together,
    // so both are limited to the same column.
    if (index.column() == EnabledColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void AtlOptionalModListModel::useShareCode(const QString& code)
{
    // Replaces a job that may still be running; from here on the newest code is the one that
    // counts.
    shareCodeJob.reset(new NetJob(QStringLiteral("Atl::Request"), m_services.net->network()));
    // The code is one path segment: "/", "?" or ".." in it cannot change the request.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(code));
    const QUrl url(BuildConfig.atlApiBaseUrl + QStringLiteral("share-codes/") + segment, QUrl::StrictMode);
    auto [download, body] = Net::Request::makeByteArray(url, Net::Request::ApiHeaders);
    shareCodeJob->addNetAction(download);
    // Each handler compares its own job with the current one, so a late answer to an earlier code
    // cannot overwrite the selection of a later one.
    NetJob* sent = shareCodeJob.get();
    connect(sent, &Task::succeeded, this, [this, sent, body] {
        if (sent == shareCodeJob.get())
            shareCodeSuccess(body);
    });
    connect(sent, &Task::failed, this, [this, sent](const QString& reason) {
        if (sent == shareCodeJob.get())
            shareCodeFailure(reason);
    });
    shareCodeJob->start();
}

void AtlOptionalModListModel::shareCodeSuccess(QByteArray* responsePtr)
{
    // Taken out before the job is reset, so the parsing does not depend on the job's buffer.
    const QByteArray response = std::move(*responsePtr);
    shareCodeJob.reset();

    const auto document = parseJsonDocument(response, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from ATL:" << document.error();
        qWarning() << response;
        return;
    }
    ATLauncher::ShareCodeResponse answer;
    if (auto read = ATLauncher::readShareCodeResponse(answer, document->object()); !read) {
        qDebug() << QString::fromUtf8(response);
        qWarning() << "Error while reading response from ATLauncher:" << read.error();
        return;
    }
    // A well-formed answer can still report an error. Like the failures above, it returns before
    // the selection is touched.
    if (answer.error) {
        qWarning() << "ATLauncher API Response Error" << answer.message;
        return;
    }
    // A share code describes the whole selection, so mods it does not mention end up off. With A
    // ticked and a code that lists just B as selected, A becomes false here and B true in the next
    // loop.
    for (const auto& mod : std::as_const(m_mods))
        m_selection[mod.name] = false;
    for (const auto& mod : std::as_const(answer.data.mods))
        m_selection[mod.name] = mod.selected;
    notifyAll();
}

void AtlOptionalModListModel::shareCodeFailure(QString)
{
    // The user's ticks stay as they are, and a new code can be tried.
    shareCodeJob.reset();
}

void AtlOptionalModListModel::selectRecommended()
{
    // Replaces the whole selection, including what the user ticked by hand; the values are written
    // directly, without going through applySelection().
    for (const auto& mod : std::as_const(m_mods))
        m_selection[mod.name] = mod.recommended;
    notifyAll();
}

void AtlOptionalModListModel::clearAll()
{
    for (const auto& mod : std::as_const(m_mods))
        m_selection[mod.name] = false;
    notifyAll();
}

void AtlOptionalModListModel::notifyAll()
{
    // With no rows the last index would be row -1, which is not a valid range.
    if (m_mods.isEmpty())
        return;
    // One signal spans all rows, limited to the checkbox column since nothing else has changed.
    emit dataChanged(index(0, EnabledColumn), index(int(m_mods.size()) - 1, EnabledColumn));
}

// Both texts go in through a single arg() call, which replaces the markers in one pass, so a "%2"
// inside the pack's warning stays as it is.
std::unique_ptr<QMessageBox> AtlOptionalModListModel::makeWarningBox(QWidget* parent, const QString& warning)
{
    // The pack's warning is its own text: escaped before our markup joins it.
    const QString text = QStringLiteral("%1<br><br>%2")
                             .arg(warning.toHtmlEscaped(), tr("Are you sure that you want to enable this mod?"));
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, tr("Warning"), text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    // Set explicitly, so the line breaks and the escaped characters are always read as HTML and Qt
    // does not have to guess the format.
    box->setTextFormat(Qt::RichText);
    return box;
}

void AtlOptionalModListModel::toggleSelection(ATLauncher::VersionMod& mod, int index)
{
    const bool enable = !m_selection.value(mod.name);
    // Switching off never asks, and neither does a warning key that the version has no text for.
    if (!enable || mod.warning.isEmpty() || !m_version.warnings.contains(mod.warning)) {
        applySelection(mod, index, enable, true);
        return;
    }
    // Copied because the answer comes later: the callback finds the mod again by row and checks
    // that the name still matches, instead of holding on to the reference.
    const QString name = mod.name;
    openGuardedDialog(
        makeWarningBox(m_parent, m_version.warnings.value(mod.warning)).release(), this,
        [this, index, name](int answer) {
            // Enabled meanwhile by a rule or a share code: nothing left to do.
            if (answer != QMessageBox::Yes || index >= m_mods.size() || m_mods.at(index).name != name
                || m_selection.value(name))
                return;
            applySelection(m_mods[index], index, true, true);
        },
        {});
}

// Sets one mod and carries the change on to its group, its dependencies and the mods that need it,
// calling itself for each. The mod reference points into m_mods, so nothing called from here may
// add, remove or share rows.
void AtlOptionalModListModel::applySelection(ATLauncher::VersionMod& mod, int index, bool enable, bool notify)
{
    // Ends the recursion. If A and B depend on each other, enabling A stores A as true and enables
    // B, which asks for A again and returns here. This works because the new state is stored
    // before any other mod is visited.
    if (m_selection.value(mod.name) == enable)
        return;
    m_selection[mod.name] = enable;

    // A group allows one choice: with X ticked, enabling Y of the same group switches X off, along
    // with the mods that depend on X.
    if (enable && !mod.group.isEmpty()) {
        for (int row = 0; row < m_mods.size(); ++row) {
            if (row != index && m_mods.at(row).group == mod.group)
                applySelection(m_mods[row], row, false, notify);
        }
    }

    for (const QString& dependency : std::as_const(mod.depends)) {
        const auto found = rowByName.constFind(dependency);
        // A dependency that is not among the optional rows has no checkbox, so there is nothing to
        // switch.
        if (found == rowByName.constEnd())
            continue;
        auto& dependencyMod = m_mods[found.value()];
        if (enable) {
            applySelection(dependencyMod, found.value(), true, notify);
            dependants[dependency].append(mod.name);
        } else {
            // Must come before the emptiness check, or this mod would still count as a user. Say
            // hidden L is needed by A and B: switching A off leaves B in the list and L stays on;
            // switching B off empties the list and L goes off too. A visible dependency stays
            // ticked.
            dependants[dependency].removeAll(mod.name);
            if (dependencyMod.effectivelyHidden && dependants.value(dependency).isEmpty())
                applySelection(dependencyMod, found.value(), false, notify);
        }
    }

    if (!enable) {
        // A copy, because each dependent that is switched off removes its own name from this very
        // list during the loop. Switching off L, needed by A and B, turns both off.
        const QStringList dependents = dependants.value(mod.name);
        for (const QString& name : dependents) {
            const auto found = rowByName.constFind(name);
            if (found != rowByName.constEnd())
                applySelection(m_mods[found.value()], found.value(), false, notify);
        }
    }

    // Sent last, so the rows changed by the recursion are announced before this one. Only a real
    // change gets this far.
    if (notify)
        emit dataChanged(this->index(index, EnabledColumn), this->index(index, EnabledColumn));
}
