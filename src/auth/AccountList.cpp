/*
 * Holds the accounts as a table model, keeps them in a JSON file and refreshes their sign-ins in
 * the background. Changes to the list or the default account pass through onListChanged or
 * onDefaultAccountChanged, which save first when autosave is on and then signal. Loading refuses
 * content it cannot take over whole and moves that file aside, or blocks saving so that the file
 * is not overwritten. Refreshing works on a queue of internal ids: fillQueue and requestRefresh
 * add to it, tryNext starts one task at a time, and the end of a task arms the timer for the next.
 */
#include "auth/AccountList.h"

#include "auth/AuthLogging.h"
#include "core/AtomicSave.h"
#include "core/DataFile.h"
#include "core/KeptFiles.h"
#include "core/StaleTempFiles.h"
#include "core/UnsavedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Written by saveList and the one version loadList accepts; raising it makes existing files get
// moved aside unless a loader for them is added.
constexpr int kFormatVersion = 3;
// 15 * 1000 = 15000 ms, the pause between the end of one background refresh and the start of the
// next.
constexpr int kDefaultQueueIntervalMs = 15 * 1000;
// 60 * 60 * 1000 = 3600000 ms: once an hour the accounts are searched for ones due a refresh.
constexpr int kFillQueueIntervalMs = 60 * 60 * 1000;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Hundreds of accounts with their skins fit many times over.
constexpr qint64 kMaxListFileSize = qint64(8) << 20;
}  // namespace

AccountList::AccountList(QObject* parent) : QAbstractListModel(parent)
{
    // Repeats by itself once running, but is not started here: the first call of fillQueue does
    // that.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kFillQueueIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &AccountList::fillQueue);
    m_nextTimer = new QTimer(this);
    // Single shot, since the pause is counted from the end of a task, whose length is not known
    // beforehand.
    m_nextTimer->setSingleShot(true);
    m_nextTimer->setInterval(kDefaultQueueIntervalMs);
    connect(m_nextTimer, &QTimer::timeout, this, &AccountList::tryNext);
}

AccountList::~AccountList()
{
    // The members are destroyed before the QObject base drops its connections. A signal from a
    // task or account in that gap would reach a slot of a half-destroyed list, so the connections
    // are cut first.
    if (m_currentTask)
        disconnect(m_currentTask.get(), nullptr, this, nullptr);
    for (const auto& account : m_accounts)
        disconnect(account.get(), nullptr, this, nullptr);
}

int AccountList::count() const
{
    return int(m_accounts.size());
}

MinecraftAccountPtr AccountList::at(int row) const
{
    if (row < 0 || row >= m_accounts.size())
        return {};
    return m_accounts.at(row);
}

// An empty id would match the first account without a profile, so addAccount and loadV3 test for
// that before they ask.
int AccountList::findAccountByProfileId(const QString& profileId) const
{
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts[i]->profileId() == profileId)
            return i;
    }
    return -1;
}

MinecraftAccountPtr AccountList::getAccountByProfileName(const QString& profileName) const
{
    for (const auto& account : m_accounts) {
        // Compares the stored name, not profileName(), whose translated placeholder would match
        // accounts that have no profile.
        if (account->accountData()->minecraftProfile.name == profileName)
            return account;
    }
    return {};
}

bool AccountList::anyAccountIsValid() const
{
    for (const auto& account : m_accounts) {
        if (account->ownsMinecraft() && !account->isOffline())
            return true;
    }
    return false;
}

// Ends in one of three ways: the same object again is ignored, an account whose profile is already
// listed replaces the old one in its row, and any other is appended.
void AccountList::addAccount(MinecraftAccountPtr account)
{
    if (!account)
        return;
    for (const auto& existing : m_accounts) {
        if (existing == account) {
            qCWarning(authLogC) << "Tried to add the same account to the account list twice";
            return;
        }
    }
    const QString profileId = account->profileId();
    // Accounts without a profile cannot be told apart by it, so they are appended and several may
    // stand side by side.
    const int row = profileId.isEmpty() ? -1 : findAccountByProfileId(profileId);
    if (row != -1) {
        const MinecraftAccountPtr old = m_accounts[row];
        // The old account may live on elsewhere; left connected, its later changes would still
        // save and signal this list.
        disconnect(old.get(), nullptr, this, nullptr);
        m_accounts[row] = account;
        connectAccount(account);
        // The default is held as a pointer, so it has to follow the replacement or it would name
        // an account no longer in the list.
        if (m_defaultAccount == old)
            m_defaultAccount = account;
        emit dataChanged(index(row, 0), index(row, NUM_COLUMNS - 1));
        onListChanged();
        return;
    }
    const int newRow = int(m_accounts.size());
    // Qt requires the row to be announced before the data changes. The save and listChanged come
    // after endInsertRows, when views and model agree again.
    beginInsertRows(QModelIndex(), newRow, newRow);
    m_accounts.append(account);
    connectAccount(account);
    endInsertRows();
    onListChanged();
}

// Call this once per account taken into the list: a second connection would count each start and
// end of activity twice.
void AccountList::connectAccount(const MinecraftAccountPtr& account)
{
    connect(account.get(), &MinecraftAccount::changed, this, &AccountList::accountChanged);
    connect(account.get(), &MinecraftAccount::activityChanged, this, &AccountList::accountActivityChanged);
}

void AccountList::removeAccount(QModelIndex index)
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_accounts.size())
        return;
    const MinecraftAccountPtr account = m_accounts[row];
    bool wasDefault = false;
    if (m_defaultAccount == account) {
        // Cleared before the row goes, so that no view asking during the removal finds a default
        // outside the list; the signal for it waits until the removal is complete.
        m_defaultAccount.reset();
        wasDefault = true;
    }
    beginRemoveRows(QModelIndex(), row, row);
    disconnect(account.get(), nullptr, this, nullptr);
    // After the disconnect the account's own end of activity is no longer heard, so its share of
    // the count is given back here.
    if (account->isActive())
        endActivity();
    m_accounts.removeAt(row);
    endRemoveRows();
    // A queued id would be skipped by tryNext anyway; taking it out keeps the queue to accounts
    // still listed.
    m_refreshQueue.removeAll(account->internalId());
    if (wasDefault)
        onDefaultAccountChanged();
    onListChanged();
}

void AccountList::moveAccount(QModelIndex index, int delta)
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_accounts.size())
        return;
    const int target = row + delta;
    // A move past either end is ignored, not cut short: in a list of 3, row 1 with delta 2 stays
    // where it is.
    if (delta == 0 || target < 0 || target >= m_accounts.size())
        return;
    // beginMoveRows counts the destination before the move.
    const int destination = delta > 0 ? target + 1 : target;
    // Row 1 with delta 1 gives target 2 and destination 3; with delta -1 both are 0. QList::move
    // wants the final index, hence the two values.
    if (!beginMoveRows(QModelIndex(), row, row, QModelIndex(), destination))
        return;
    m_accounts.move(row, target);
    endMoveRows();
    onListChanged();
}

MinecraftAccountPtr AccountList::defaultAccount() const
{
    return m_defaultAccount;
}

void AccountList::setDefaultAccount(MinecraftAccountPtr account)
{
    if (m_defaultAccount == account)
        return;
    // Kept because two rows change their check mark: the one that loses the default and the one
    // that gains it.
    const MinecraftAccountPtr old = m_defaultAccount;
    // Only a listed account can be the default, as saveList marks the default among the list's own
    // entries. A null account passes and clears it.
    if (account && !m_accounts.contains(account))
        return;
    m_defaultAccount = account;
    for (const auto& changed : { old, account }) {
        const int row = changed ? int(m_accounts.indexOf(changed)) : -1;
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, NUM_COLUMNS - 1));
    }
    onDefaultAccountChanged();
}

void AccountList::accountChanged()
{
    // sender() is set only while a signal is being delivered, so this slot must not be called
    // directly to report a change.
    auto* account = qobject_cast<MinecraftAccount*>(sender());
    if (account) {
        for (int row = 0; row < m_accounts.size(); ++row) {
            if (m_accounts[row].get() == account) {
                emit dataChanged(index(row, 0), index(row, NUM_COLUMNS - 1));
                break;
            }
        }
    }
    onListChanged();
}

void AccountList::accountActivityChanged(bool active)
{
    if (active)
        beginActivity();
    else
        endActivity();
}

void AccountList::beginActivity()
{
    // Signals only on the step from 0 to 1. Two overlapping sign-ins count 1, 2, 1, 0 and give one
    // signal at the start and one at the end.
    if (m_activityCount++ == 0)
        emit listActivityChanged();
}

void AccountList::endActivity()
{
    // An end whose start was not counted, as from an account already active when it was connected,
    // must not push the count below zero: the next start would then go unnoticed.
    if (m_activityCount <= 0)
        return;
    if (--m_activityCount == 0)
        emit listActivityChanged();
}

// Saving comes first, so listeners run after the write was tried. loadV3 does not come this way,
// as loading should not write the file back.
void AccountList::onListChanged()
{
    if (m_autosave)
        saveList();
    emit listChanged();
}

void AccountList::onDefaultAccountChanged()
{
    if (m_autosave)
        saveList();
    emit defaultAccountChanged();
}

int AccountList::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_accounts.size());
}

int AccountList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : NUM_COLUMNS;
}

QVariant AccountList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_accounts.size())
        return {};
    const MinecraftAccountPtr account = m_accounts.at(index.row());
    // Answered before the column is looked at, so a caller can get the account from any cell of
    // the row.
    if (role == PointerRole)
        return QVariant::fromValue(account);

    switch (index.column()) {
        case NameColumn:
            switch (role) {
                case Qt::DisplayRole:
                    return account->profileName();
                case Qt::DecorationRole: {
                    const QPixmap face = account->getFace(24, 24);
                    if (!face.isNull())
                        return face;
                    return QIcon::fromTheme(QStringLiteral("noaccount"));
                }
                case Qt::CheckStateRole:
                    // The check box in the name column marks the default account; setData turns a
                    // click on it into setDefaultAccount.
                    return account == m_defaultAccount ? Qt::Checked : Qt::Unchecked;
                case Qt::SizeHintRole:
                    return QSize(0, 30);
                default:
                    return {};
            }
        case TypeColumn:
            if (role != Qt::DisplayRole)
                return {};
            switch (account->accountType()) {
                case AccountType::MSA:
                    return QCoreApplication::translate("Account type", "MSA");
                case AccountType::Offline:
                    return QCoreApplication::translate("Account type", "Offline");
            }
            // Reached only for a value outside the enum. The inner switch has no default label, so
            // the compiler can warn when a new type is not handled.
            return QCoreApplication::translate("Account type", "Unknown");
        case StatusColumn:
            if (role != Qt::DisplayRole)
                return {};
            switch (account->accountState()) {
                case AccountState::Unchecked:
                    return QCoreApplication::translate("Account status", "Unchecked");
                case AccountState::Offline:
                    return QCoreApplication::translate("Account status", "Offline");
                case AccountState::Working:
                    return QCoreApplication::translate("Account status", "Working");
                case AccountState::Ready:
                    return QCoreApplication::translate("Account status", "Ready");
                case AccountState::Disabled:
                    return QCoreApplication::translate("Account status", "Disabled");
                case AccountState::Errored:
                    return QCoreApplication::translate("Account status", "Errored");
                case AccountState::Expired:
                    return QCoreApplication::translate("Account status", "Expired");
                case AccountState::Gone:
                    return QCoreApplication::translate("Account status", "Gone");
            }
            return QCoreApplication::translate("Account status", "Unknown");
        default:
            return {};
    }
}

QVariant AccountList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (section) {
        case NameColumn:
            return role == Qt::DisplayRole ? tr("Username") : tr("User name of the account.");
        case TypeColumn:
            return role == Qt::DisplayRole ? tr("Type") : tr("Type of the account (Microsoft or offline).");
        case StatusColumn:
            return role == Qt::DisplayRole ? tr("Status") : tr("Current status of the account.");
        default:
            return {};
    }
}

bool AccountList::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    if (!idx.isValid() || idx.row() < 0 || idx.row() >= m_accounts.size() || role != Qt::CheckStateRole)
        return false;
    if (value.toInt() == Qt::Checked)
        setDefaultAccount(m_accounts[idx.row()]);
    else if (m_defaultAccount == m_accounts[idx.row()])
        setDefaultAccount({});
    return true;
}

Qt::ItemFlags AccountList::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_accounts.size())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

// Only notes the path; loadList has to be called to read it. Without autosave, changes stay in
// memory until saveList is called.
void AccountList::setListFilePath(QString path, bool autosave)
{
    m_listFilePath = path;
    m_autosave = autosave;
}

// Frees the list's path by giving the file another name in the same folder. On success saving may
// go on, as nothing is left to overwrite; on failure saving is blocked.
bool AccountList::moveAside(const QString& why)
{
    const QFileInfo info(m_listFilePath);
    const QDir dir = info.absoluteDir();
    QString target = dir.filePath(QStringLiteral("accounts-old.json"));
    // exists() follows links and calls a dangling one missing, hence the second test. With
    // accounts-old.json and accounts-old-1.json taken, the result is accounts-old-2.json.
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = dir.filePath(QStringLiteral("accounts-old-%1.json").arg(n));
    // rename() would replace a file created in between; link + unlink never does.
    if (::link(QFile::encodeName(info.absoluteFilePath()).constData(), QFile::encodeName(target).constData()) == 0 &&
        ::unlink(QFile::encodeName(info.absoluteFilePath()).constData()) == 0) {
        qCWarning(authLogC).noquote() << why << "- moved it to" << target;
        KeptFiles::report({ info.absoluteFilePath(), target,
                            tr("The accounts file could not be used (%1). It was moved aside and the account list "
                               "starts empty: add your accounts again, or put the kept file back with a "
                               "version of the program that reads it.").arg(why) });
        return true;
    }
    qCCritical(authLogC).noquote() << why << "- could not move it aside (" << QString::fromLocal8Bit(std::strerror(errno))
                                   << "); the accounts file will not be saved over.";
    // Holds until the next loadList, which clears it and judges the file anew.
    m_saveBlocked = true;
    KeptFiles::report({ info.absoluteFilePath(), {},
                        tr("The accounts file could not be used (%1) nor moved aside. It was left as it is, and "
                           "the accounts will not be saved over it.").arg(why) });
    return false;
}

// True means the file was loaded or there is none; a missing file leaves the accounts in memory as
// they are. The checks run from file to JSON to version to list shape, and the model is touched
// only when all have passed.
bool AccountList::loadList()
{
    if (m_listFilePath.isEmpty()) {
        qCCritical(authLogC) << "Can't load Mojang account list. No file path given and no default set.";
        return false;
    }
    m_saveBlocked = false;
    const QFileInfo info(m_listFilePath);
    // A killed save's temporary file still holds tokens.
    FS::removeStaleTempFiles(m_listFilePath);
    QFile file(m_listFilePath);
    if (!file.exists())
        return true;

    // By the opened file itself: a link is left alone, never its target changed.
    if (const auto restricted = FS::restrictToOwner(m_listFilePath); !restricted)
        qCWarning(authLogC).noquote() << "Could not restrict the accounts file:" << restricted.error();
    else if (*restricted)
        qCWarning(authLogC) << "The accounts file was readable by other users; restricted it to its owner.";

    // A regular file only, opened without blocking and read within the bound.
    const auto read = FS::readDataFile(m_listFilePath, kMaxListFileSize);
    // The file can vanish between the exists() test above and this read; that is the same as
    // having none.
    if (!read && read.error().kind == FS::ReadFailure::Missing)
        return true;
    // This kind of failure gets the file moved aside; the remaining kinds below leave it in place
    // and block saving.
    if (!read && read.error().kind == FS::ReadFailure::Unreadable) {
        qCCritical(authLogC).noquote() << "Failed to read the account list file:" << read.error().message;
        moveAside(QStringLiteral("The account list file could not be read"));
        return false;
    }
    if (!read) {
        // Never moved aside or saved over: it may well hold the accounts.
        qCCritical(authLogC).noquote() << "The account list file was not read and will not be saved over:"
                                       << read.error().message;
        m_saveBlocked = true;
        KeptFiles::report({ info.absoluteFilePath(), {},
                            tr("The accounts file was not read (%1). It was left as it is, and the accounts "
                               "will not be saved until it is a regular file again.").arg(read.error().message) });
        return false;
    }
    const QByteArray& bytes = *read;

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error.error != QJsonParseError::NoError)
            qCCritical(authLogC).noquote() << "Failed to parse the account list file:" << error.errorString()
                                           << "at offset" << error.offset;
        moveAside(QStringLiteral("The account list file is not valid JSON"));
        return false;
    }
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value("formatVersion");
    // Must be the number 3: a string "3" is refused, and toInt() turns 3.5 into 0, which is
    // refused as well.
    if (!version.isDouble() || version.toInt() != kFormatVersion) {
        moveAside(QStringLiteral("The account list file has format version %1, not %2")
                      .arg(version.isDouble() ? QString::number(version.toInt()) : QStringLiteral("(none)"))
                      .arg(kFormatVersion));
        return false;
    }
    // The list must be an array of objects; anything else would load as an
    // empty or shorter list, and the next save would drop what the file holds.
    const QJsonValue accounts = root.value("accounts");
    const QJsonArray entries = accounts.toArray();
    const bool entriesAreObjects = std::all_of(entries.begin(), entries.end(), [](const QJsonValue& v) { return v.isObject(); });
    // toArray() gives an empty array for any other value, and all_of is true for an empty one, so
    // isArray() has to be asked separately. A real empty array is accepted.
    if (!accounts.isArray() || !entriesAreObjects) {
        moveAside(QStringLiteral("The account list file does not hold a list of accounts"));
        return false;
    }
    return loadV3(root);
}

bool AccountList::loadV3(const QJsonObject& root)
{
    // The whole exchange lies between begin and end of one reset, so views drop their indexes and
    // do not see a half-filled list.
    beginResetModel();
    for (const auto& account : m_accounts)
        disconnect(account.get(), nullptr, this, nullptr);
    m_accounts.clear();
    m_defaultAccount.reset();
    for (const QJsonValue& value : root.value("accounts").toArray()) {
        const QJsonObject object = value.toObject();
        MinecraftAccountPtr account = MinecraftAccount::loadFromJsonV3(object);
        if (!account) {
            qCWarning(authLogC) << "Skipping an unusable entry of the account list file";
            continue;
        }
        const QString profileId = account->profileId();
        // The first entry of a profile wins, which keeps a profile id unique in the list, as
        // addAccount does.
        if (!profileId.isEmpty() && findAccountByProfileId(profileId) != -1) {
            qCWarning(authLogC) << "Skipping a second account with the same profile";
            continue;
        }
        m_accounts.append(account);
        connectAccount(account);
        // If several entries are marked as default the first loaded one counts; a mark on a
        // skipped entry is lost with it.
        if (object.value("default").toBool() && !m_defaultAccount)
            m_defaultAccount = account;
    }
    endResetModel();
    // Sent directly, without the autosave of onListChanged. Skipped entries therefore stay in the
    // file until the next save.
    emit listChanged();
    emit defaultAccountChanged();
    return true;
}

bool AccountList::saveList()
{
    if (m_listFilePath.isEmpty()) {
        qCCritical(authLogC) << "Can't save Mojang account list. No file path given and no default set.";
        return false;
    }
    // Returns without saveEnded, so a blocked save does not arm the retry timer; trying again
    // could not help until a new load lifts the block.
    if (m_saveBlocked) {
        qCCritical(authLogC) << "Not saving the account list over a file that could not be read or moved aside.";
        return false;
    }

    QJsonArray accounts;
    for (const auto& account : m_accounts) {
        QJsonObject object = account->saveToJson();
        // The default is stored as a mark on its entry, so it needs no key of its own and moves
        // along with the account.
        if (account == m_defaultAccount)
            object["default"] = true;
        accounts.append(object);
    }
    QJsonObject root;
    root["formatVersion"] = kFormatVersion;
    root["accounts"] = accounts;
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);

    const QFileInfo info(m_listFilePath);
    QDir().mkpath(info.absolutePath());
    // Private from its first byte on, and renamed over the target only once complete.
    if (const auto saved = FS::saveFile(info.absoluteFilePath(), bytes, { kOwnerOnly }); !saved) {
        qCCritical(authLogC).noquote() << "Failed to save the account list:" << saved.error();
        saveEnded(saved.error());
        return false;
    }
    qCDebug(authLogC) << "Saved account list to" << m_listFilePath;
    saveEnded({});
    return true;
}

void AccountList::saveEnded(const QString& failure)
{
    // The accounts are in memory only until a save lands: the player is told,
    // and it is tried again until one does.
    const QString path = QFileInfo(m_listFilePath).absoluteFilePath();
    if (failure.isEmpty()) {
        // Withdraws an earlier failure report for this path, and the pending retry is stopped
        // since the file now holds the current list.
        UnsavedFiles::get()->saved(path);
        if (m_saveRetry)
            m_saveRetry->stop();
        return;
    }
    UnsavedFiles::get()->failed(path, failure);
    // Made on the first failure. As a child of the list it is deleted with it, so the retry cannot
    // fire on a list that is gone.
    if (!m_saveRetry) {
        m_saveRetry = new QTimer(this);
        m_saveRetry->setSingleShot(true);
        connect(m_saveRetry, &QTimer::timeout, this, [this] { saveList(); });
    }
    // Each failed retry comes back here through saveList and arms the timer again, which repeats
    // the attempt until one succeeds.
    m_saveRetry->start(m_saveRetryMs);
}

void AccountList::setQueueIntervalForTests(int ms)
{
    m_nextTimer->setInterval(ms);
}

// Queues the accounts that want a refresh, the default one first: with A, B, C all due and C the
// default, an empty queue becomes C, A, B. Ids already waiting keep their place.
void AccountList::fillQueue()
{
    if (m_defaultAccount && m_defaultAccount->shouldRefresh()) {
        const QString id = m_defaultAccount->internalId();
        if (!m_refreshQueue.contains(id))
            m_refreshQueue.append(id);
    }
    for (const auto& account : m_accounts) {
        if (account == m_defaultAccount || !account->shouldRefresh())
            continue;
        const QString id = account->internalId();
        if (!m_refreshQueue.contains(id))
            m_refreshQueue.append(id);
    }
    // The first call starts the hourly repeat; the calls it triggers find the timer running.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
    // The first account goes at once (from the event loop); the next ones one interval apart.
    if (!m_refreshQueue.isEmpty() && !m_currentTask && !m_nextTimer->isActive())
        QMetaObject::invokeMethod(this, &AccountList::tryNext, Qt::QueuedConnection);
}

void AccountList::requestRefresh(QString accountId)
{
    // Removed before it is put in front, so an id already waiting moves up and does not get
    // refreshed twice.
    m_refreshQueue.removeAll(accountId);
    m_refreshQueue.prepend(accountId);
    // With a task running the id waits at the head of the queue and goes after that task and the
    // usual pause. Otherwise the pause is cut short and it starts now.
    if (m_currentTask)
        return;
    m_nextTimer->stop();
    tryNext();
}

void AccountList::tryNext()
{
    // Ids that cannot be refreshed are dropped without a pause until one starts a task or the
    // queue is empty.
    while (!m_currentTask && !m_refreshQueue.isEmpty()) {
        const QString id = m_refreshQueue.takeFirst();
        MinecraftAccountPtr account;
        for (const auto& candidate : m_accounts) {
            if (candidate->internalId() == id) {
                account = candidate;
                break;
            }
        }
        // Ids are looked up only now, as the account may have left the list while it waited.
        // Offline accounts have nothing to refresh.
        if (!account || account->isOffline())
            continue;
        if (account->isActive()) {
            qCDebug(authLogC) << "Skipping a background refresh: the account is already signing in";
            continue;
        }
        m_currentTask = account->refresh();
        // Connected before start(), so an end reported from within start() is heard too. Without
        // one of these three signals the queue would stand still, as m_currentTask would stay set.
        connect(m_currentTask.get(), &Task::succeeded, this, &AccountList::authSucceeded);
        connect(m_currentTask.get(), &Task::failed, this, &AccountList::authFailed);
        connect(m_currentTask.get(), &Task::aborted, this, [this] { authFailed(tr("Aborted")); });
        qCDebug(authLogC) << "Refreshing an account in the background";
        m_currentTask->start();
        return;
    }
}

void AccountList::authSucceeded()
{
    // Cut before the pointer is let go, so a further signal of this task cannot end its
    // successor's turn.
    if (m_currentTask)
        disconnect(m_currentTask.get(), nullptr, this, nullptr);
    m_currentTask.reset();
    // Only the pause is started here; the timer then calls tryNext for the next account.
    if (!m_refreshQueue.isEmpty())
        m_nextTimer->start();
}

void AccountList::authFailed(QString)
{
    // For the queue a failure is just the end of a turn. The account is not put back at once; a
    // later fillQueue or requestRefresh may queue it again.
    authSucceeded();
}
