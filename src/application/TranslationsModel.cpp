/*
 * Keeps the rows of interface languages in step with a downloaded index and the local translation
 * files, and installs the translators of the selected language. An index that arrives is read by
 * reloadLanguages, which merges it with the folder's files into the rows; the selected language's
 * own file is then fetched, and selecting the language again loads it. The slots of the two
 * network jobs drive this. Each frees its job pointer before it starts another download, since
 * those pointers also tell whether a job is running. A failed index download comes back through a
 * single-shot timer.
 */
#include "application/TranslationsModel.h"

#include "application/POTranslator.h"
#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileSystemWatcher>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <map>

namespace {

// Key of the language that needs no file. reloadLanguages puts it into every fresh list, so the
// merge does not remove its row.
const QString kBuiltIn = QStringLiteral("en_US");
const QString kIndexName = QStringLiteral("index_v2.json");

QString qmFileName(const QString& key)
{
    // reloadLanguages gets the key back by dropping the four characters of this prefix, so the two
    // must change together.
    return QStringLiteral("vrk_") + key + QStringLiteral(".qm");
}

}  // namespace

// Only the built-in language starts out as updated; for the others updateLanguage goes on to a
// download.
Language::Language(const QString& k) : key(k), locale(k), updated(k == kBuiltIn) {}

QString Language::displayName() const
{
    if (key == QLatin1String("ja_KANJI"))
        return locale.nativeLanguageName() + QString::fromUtf8(" (漢字)");
    if (key == QLatin1String("es_UY"))
        return QString::fromUtf8("Español de Latinoamérica");
    if (key == QLatin1String("en_NZ"))
        return QStringLiteral("New Zealand English");
    if (key == QLatin1String("en@pirate"))
        return QStringLiteral("Tongue of the High Seas");
    if (key == QLatin1String("en@uwu"))
        return QStringLiteral("Cute Engwish");
    if (key == QLatin1String("tok"))
        return QStringLiteral("toki pona");
    if (key == QLatin1String("zh_Hant_HK"))
        return QString::fromUtf8("繁體中文 (香港)");
    if (key == QLatin1String("nan"))
        return QString::fromUtf8("閩南語");
    const QString name = locale.nativeLanguageName();
    // QLocale may have no native name for a key; the key itself then keeps the row from being
    // blank.
    return name.isEmpty() ? key : name;
}

float Language::percentTranslated() const
{
    // Guards the division. The built-in language and one known just by its .po file have no counts
    // and so show as complete.
    if (total == 0)
        return 100.0f;
    // With 150 translated, 30 fuzzy and 20 untranslated strings the total is 200 and the result
    // 75: fuzzy strings count as not done.
    return float(translated) * 100.0f / float(total);
}

QString systemLanguageCode()
{
    // A name without an underscore, such as "C", comes back whole.
    return QLocale::system().name().section(QLatin1Char('_'), 0, 0);
}

bool isAcceptableLanguageKey(const QString& key)
{
    // Anchoring makes the pattern cover the whole key: "pt_BR" matches, "a/b" fails on its slash,
    // and an empty key fails because one character is required.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_@-]+")));
    return pattern.match(key).hasMatch();
}

// Prepares the list and the selected key but installs no translator; that takes a call of
// selectLanguage. The built-in row is there from the start, so the list is not empty before an
// index has arrived.
TranslationsModel::TranslationsModel(const QString& path, SettingsObject* settings, QObject* parent)
    : QAbstractListModel(parent), m_settings(settings)
{
    m_languages.append(Language(kBuiltIn));
    m_selectedLanguage = kBuiltIn;
    m_folder = QDir(path);
    if (m_settings)
        m_selectedLanguage = m_settings->get(QStringLiteral("Language")).toString();
    // Must come before the watcher gets its path: canonicalPath() is empty for a folder that does
    // not exist.
    FS::ensureFolderPathExists(m_folder.absolutePath());
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        // A language download under way goes first; the index follows it.
        m_indexRetryDue = true;
        // While a language file is loading this returns at once and leaves the flag set, so dlGood
        // or dlFailed calls it again. A real start clears the flag.
        downloadIndex();
    });
    // Comes after the timer is connected, since this may start the index download whose failure
    // starts that timer.
    reloadLanguages(true);

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TranslationsModel::translationDirChanged);
    m_watcher->addPath(m_folder.canonicalPath());
}

TranslationsModel::~TranslationsModel() = default;

void TranslationsModel::translationDirChanged(const QString& path)
{
    qDebug() << "Dir changed:" << path;
    // After an empty key was selected, the reload is left to indexReceived, which also picks the
    // language.
    if (!m_noLanguageSet)
        reloadLanguages(false);
    // Selecting again loads a file that has just appeared, and drops the translator of one that is
    // gone.
    selectLanguage(selectedLanguage());
}

void TranslationsModel::setRetryDelaysForTests(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_firstRetryDelay = first;
    // A longest wait below the first is raised to it: 50 ms and 10 ms give 50 ms for both.
    m_longestRetryDelay = std::max(first, longest);
    // Takes effect at the next failure; a timer already running keeps its interval.
    m_nextRetryDelay = first;
}

namespace {

// The languages the downloaded index lists, with their files and counts.
std::expected<void, QString> readLanguageIndex(const QString& indexPath, std::map<QString, Language>& languages)
{
    // Each error below ends the reading at once. Entries stored in `languages` by then stay there,
    // and the caller merges them.
    auto root = readJsonObjectFile(indexPath, QStringLiteral("Document"));
    if (!root)
        return std::unexpected(root.error());
    auto fileType = requireKey<QString>(*root, QStringLiteral("file_type"));
    if (!fileType)
        return std::unexpected(fileType.error());
    if (*fileType != QLatin1String("VRK-TRANSLATION-INDEX"))
        return std::unexpected(QStringLiteral("index file is of unknown file type ") + *fileType);
    auto version = requireKey<int>(*root, QStringLiteral("version"));
    if (!version)
        return std::unexpected(version.error());
    // Lower versions pass: 2 is read, 3 is refused.
    if (*version > 2)
        return std::unexpected(QStringLiteral("index file is of unknown format version %1").arg(*version));
    auto entries = requireKey<QJsonObject>(*root, QStringLiteral("languages"));
    if (!entries)
        return std::unexpected(entries.error());

    for (auto it = entries->constBegin(); it != entries->constEnd(); ++it) {
        const QString key = it.key();
        // The caller has already put the built-in language into the map; an index entry must not
        // replace it with one that has a file to download.
        if (key == kBuiltIn)
            continue;
        // An unusable key costs just its own entry, while a missing field further down ends the
        // whole reading.
        if (!isAcceptableLanguageKey(key)) {
            qWarning() << "Ignoring translation with an unusable language key" << key;
            continue;
        }
        Language lang(key);
        auto entry = requireObject(it.value(), QStringLiteral("Value"));
        if (!entry)
            return std::unexpected(entry.error());
        // Counts are optional and read as 0 when absent, unlike file, sha1 and size.
        lang.fuzzy = quint32(entry->value(QStringLiteral("fuzzy")).toInt(0));
        lang.untranslated = quint32(entry->value(QStringLiteral("untranslated")).toInt(0));
        lang.translated = quint32(entry->value(QStringLiteral("translated")).toInt(0));
        // The total is summed here, so it always fits the three counts: 150 + 20 + 30 gives 200.
        lang.total = lang.translated + lang.untranslated + lang.fuzzy;
        auto file = requireKey<QString>(*entry, QStringLiteral("file"));
        if (!file)
            return std::unexpected(file.error());
        // Required, because downloadLanguageFile checks the received file against it.
        auto sha1 = requireKey<QString>(*entry, QStringLiteral("sha1"));
        if (!sha1)
            return std::unexpected(sha1.error());
        auto size = requireKey<int>(*entry, QStringLiteral("size"));
        if (!size)
            return std::unexpected(size.error());
        lang.fileName = *file;
        lang.fileSha1 = *sha1;
        lang.fileSize = *size;
        languages.insert_or_assign(key, lang);
    }
    return {};
}

}  // namespace

// Builds a fresh map from the index and the folder, then brings the rows in line with it: rows
// missing from the map go, changed ones are updated in place, and new ones are appended and sorted
// in. Working in place keeps the views' selection and persistent indexes valid.
void TranslationsModel::reloadLanguages(bool fetchMissingIndex)
{
    std::map<QString, Language> languages;
    languages.emplace(kBuiltIn, Language(kBuiltIn));

    const QString indexPath = m_folder.absoluteFilePath(kIndexName);
    // Without an index the rows stay as they are, and local files are not looked at either.
    // indexReceived calls this method again once the index is there.
    if (!QFileInfo::exists(indexPath)) {
        if (fetchMissingIndex)
            downloadIndex();
        return;
    }

    // An unreadable index is only logged; the built-in language and the local .po files are still
    // listed.
    if (auto result = readLanguageIndex(indexPath, languages); !result)
        qCritical() << "Translations Download Failed:" << result.error();

    // Local files: "vrk_<key>.qm" downloads and "<key>.po" files of the user.
    const QFileInfoList files = m_folder.entryInfoList({ QStringLiteral("vrk_*.qm"), QStringLiteral("*.po") },
                                                       QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        // The complete suffix is everything after the first dot, so "vrk_de.old.qm", which the
        // name filter lets through, gives "old.qm" and is skipped below.
        const QString suffix = file.completeSuffix();
        QString key;
        LanguageFileKind kind;
        if (suffix == QLatin1String("qm")) {
            // Drops "vrk_": "vrk_de" becomes "de".
            key = file.baseName().mid(4);
            kind = LanguageFileKind::Qm;
        } else if (suffix == QLatin1String("po")) {
            key = file.baseName();
            kind = LanguageFileKind::Po;
        } else {
            continue;
        }
        auto found = languages.find(key);
        if (found != languages.end()) {
            // Po is greater than Qm, so the user's .po file wins over a download of the same key,
            // whichever the unsorted listing names first.
            found->second.localFile = std::max(found->second.localFile, kind);
        } else if (kind == LanguageFileKind::Po) {
            // A .po file adds a language the index does not list; a .qm file without an index
            // entry adds nothing.
            Language lang(key);
            lang.localFile = LanguageFileKind::Po;
            languages.emplace(key, lang);
        }
    }

    // Merge into the rows in place.
    for (int row = 0; row < m_languages.size();) {
        Language& existing = m_languages[row];
        auto found = languages.find(existing.key);
        if (found == languages.end()) {
            // The next row moves up into this position, so the loop goes on without advancing
            // `row`. `existing` must not be used after the removal.
            beginRemoveRows({}, row, row);
            m_languages.removeAt(row);
            endRemoveRows();
            continue;
        }
        const Language& fresh = found->second;
        // Views are told about a row only if something in it differs, so a reload without news
        // emits nothing here.
        if (existing.fileName != fresh.fileName || existing.fileSize != fresh.fileSize ||
            existing.fileSha1 != fresh.fileSha1 || existing.translated != fresh.translated ||
            existing.fuzzy != fresh.fuzzy || existing.total != fresh.total ||
            existing.localFile != fresh.localFile) {
            existing.fileName = fresh.fileName;
            existing.fileSize = fresh.fileSize;
            existing.fileSha1 = fresh.fileSha1;
            existing.translated = fresh.translated;
            existing.fuzzy = fresh.fuzzy;
            existing.total = fresh.total;
            existing.localFile = fresh.localFile;
            const QModelIndex changed = index(row, 0);
            emit dataChanged(changed, changed);
        }
        // What is left in the map after the loop is exactly the new languages. `fresh` refers into
        // the erased entry and ends here.
        languages.erase(found);
        ++row;
    }

    // Removals keep the order, and a row's display name depends on its key alone, so without new
    // rows there is nothing to sort.
    if (languages.empty())
        return;

    const int first = int(m_languages.size());
    // The last row is inclusive: with 1 row present and 3 new ones, rows 1 to 3 are announced.
    beginInsertRows({}, first, first + int(languages.size()) - 1);
    for (auto& [key, lang] : languages)
        m_languages.append(lang);
    endInsertRows();

    // Then the system's language first, the rest by lower-cased display name.
    const QString systemLocale = QLocale::system().name();
    const QString systemLanguage = systemLanguageCode();
    // On a pt_BR system both "pt_BR" and "pt" count as the system's; if both are listed, their
    // names decide between them.
    auto isSystem = [&](const Language& l) { return l.key == systemLocale || l.key == systemLanguage; };
    auto before = [&](const Language& a, const Language& b) {
        const bool aSystem = isSystem(a);
        const bool bSystem = isSystem(b);
        if (aSystem != bSystem)
            return aSystem;
        return a.displayName().toLower() < b.displayName().toLower();
    };
    // Avoids a layout change when appending already gave the right order.
    if (std::is_sorted(m_languages.cbegin(), m_languages.cend(), before))
        return;

    // Persistent indexes hold row numbers, which the sort makes wrong. The keys are noted before
    // it and looked up after it: an index on "de" in row 5 follows "de" to its new row. They must
    // be collected after the first signal and replaced before the second.
    emit layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    QStringList persistentKeys;
    for (const QModelIndex& idx : persistent)
        persistentKeys << m_languages.at(idx.row()).key;
    std::sort(m_languages.begin(), m_languages.end(), before);
    QModelIndexList moved;
    for (int i = 0; i < persistent.size(); ++i)
        moved << index(findLanguageRow(persistentKeys.at(i)), persistent.at(i).column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
}

QVariant TranslationsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || row >= m_languages.size())
        return {};
    const Language& lang = m_languages.at(row);
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return lang.displayName();
        // One decimal is shown, so 75 appears as "75.0%".
        if (column == 1)
            return QStringLiteral("%1%").arg(double(lang.percentTranslated()), 3, 'f', 1);
        return {};
    case Qt::ToolTipRole:
        return tr("%1:\n%2 translated\n%3 fuzzy\n%4 total")
            .arg(lang.key, QString::number(lang.translated), QString::number(lang.fuzzy), QString::number(lang.total));
    // Gives a host the key to pass to selectLanguage, as display names are not accepted there.
    case Qt::UserRole:
        return lang.key;
    default:
        return {};
    }
}

QVariant TranslationsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (section == 0)
            return tr("Language");
        if (section == 1)
            return tr("Completeness");
    } else if (role == Qt::ToolTipRole) {
        if (section == 0)
            return tr("The native language name.");
        if (section == 1)
            return tr("Completeness is the percentage of fully translated strings, not counting automatically guessed "
                      "ones.");
    }
    return QAbstractListModel::headerData(section, orientation, role);
}

int TranslationsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_languages.size());
}

int TranslationsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

int TranslationsModel::findLanguageRow(const QString& key) const
{
    for (int i = 0; i < m_languages.size(); ++i) {
        if (m_languages.at(i).key == key)
            return i;
    }
    return -1;
}

std::optional<Language> TranslationsModel::findLanguage(const QString& key) const
{
    const int row = findLanguageRow(key);
    // The result is a copy, so it stays usable when a reload moves or removes the row.
    if (row < 0)
        return std::nullopt;
    return m_languages.at(row);
}

void TranslationsModel::setDefaultLocale(const QString& key)
{
    // Without settings the locale of the language is used.
    const bool useSystem = m_settings && m_settings->get(QStringLiteral("UseSystemLocale")).toBool();
    QLocale::setDefault(useSystem ? QLocale::system() : QLocale(key));
}

void TranslationsModel::setUseSystemLocale(bool useSystemLocale)
{
    // Stored as well as applied, because later calls of selectLanguage read the setting again
    // through setDefaultLocale.
    if (m_settings)
        m_settings->set(QStringLiteral("UseSystemLocale"), useSystemLocale);
    QLocale::setDefault(useSystemLocale ? QLocale::system() : QLocale(m_selectedLanguage));
}

// Replaces the installed translators by those for `key`, or for the built-in language if the key
// is not listed. The result is true for the built-in language or when at least one translator was
// installed. The language becomes the selected one even on false, so its file can be loaded once
// it has been downloaded.
bool TranslationsModel::selectLanguage(QString key)
{
    QString langCode = key;
    // Remembered for indexReceived, which then chooses by the system's locale; until then the
    // built-in language is used.
    if (key.isEmpty())
        m_noLanguageSet = true;
    const auto lang = findLanguage(key);
    if (!lang) {
        qWarning() << "Selected invalid language" << key << ", defaulting to" << kBuiltIn;
        langCode = kBuiltIn;
    } else {
        langCode = lang->key;
    }

    // Deleting a translator takes it out of the application.
    m_appTranslator.reset();
    m_qtTranslator.reset();

    setDefaultLocale(langCode);

    // The built-in language needs no translator, so both stay unset.
    if (langCode == kBuiltIn) {
        m_selectedLanguage = langCode;
        return true;
    }

    bool successful = false;
    auto qtTranslator = std::make_unique<QTranslator>();
    // QTranslator shortens a name it cannot find, so "qt_de_DE" also finds "qt_de".
    if (qtTranslator->load(QStringLiteral("qt_") + langCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qDebug() << "Loading Qt Language File for" << langCode.toLocal8Bit().constData() << "...";
        if (QCoreApplication::installTranslator(qtTranslator.get())) {
            // The application does not own an installed translator; the member must keep it alive.
            // One that was not installed dies with the local pointer.
            m_qtTranslator = std::move(qtTranslator);
            successful = true;
        } else {
            qCritical() << "Loading Qt Language File failed.";
        }
    }

    // With neither kind of local file both branches are skipped, and just Qt's own texts may be
    // translated. The application's translator is installed after Qt's, so its texts are looked up
    // first.
    if (lang && lang->localFile == LanguageFileKind::Po) {
        qDebug() << "Loading Application Language File for" << langCode.toLocal8Bit().constData() << "...";
        auto poTranslator = std::make_unique<POTranslator>(m_folder.absoluteFilePath(langCode + QStringLiteral(".po")));
        if (poTranslator->isEmpty()) {
            qCritical() << "Loading Application Language File failed.";
        } else if (!QCoreApplication::installTranslator(poTranslator.get())) {
            qCritical() << "Installing Application Language File failed.";
        } else {
            m_appTranslator = std::move(poTranslator);
            successful = true;
        }
    } else if (lang && lang->localFile == LanguageFileKind::Qm) {
        auto appTranslator = std::make_unique<QTranslator>();
        if (appTranslator->load(QStringLiteral("vrk_") + langCode, m_folder.absolutePath())) {
            qDebug() << "Loading Application Language File for" << langCode.toLocal8Bit().constData() << "...";
            if (!QCoreApplication::installTranslator(appTranslator.get())) {
                qCritical() << "Installing Application Language File failed.";
            } else {
                m_appTranslator = std::move(appTranslator);
                successful = true;
            }
        }
    }

    m_selectedLanguage = langCode;
    return successful;
}

QModelIndex TranslationsModel::selectedIndex()
{
    // No language chosen yet: the interface shows the built-in one, so the
    // lists open on it and a host that stores the current row stores a key.
    const int row = findLanguageRow(m_selectedLanguage.isEmpty() ? kBuiltIn : m_selectedLanguage);
    // The selected language may have no row yet, for instance before the first index arrives; the
    // index is then invalid.
    return row < 0 ? QModelIndex() : index(row, 0);
}

QString TranslationsModel::selectedLanguage()
{
    return m_selectedLanguage;
}

void TranslationsModel::downloadIndex()
{
    // One index job at a time, and none beside a language download.
    if (m_indexJob || m_langJob)
        return;
    m_retryTimer.stop();
    m_indexRetryDue = false;
    qDebug() << "Downloading Translations Index...";
    m_indexJob.reset(new NetJob(QStringLiteral("Translations Index"), Net::Environment::get()->network()));
    const QUrl url(BuildConfig.translationFilesUrl + kIndexName);
    Net::Request::Ptr request;
    if (auto* cache = Net::Environment::get()->metacache()) {
        MetaEntryPtr entry = cache->resolveEntry(QStringLiteral("translations"), kIndexName);
        entry->setStale(true);
        request = Net::Request::makeCached(url, entry);
    } else {
        request = Net::Request::makeFile(url, m_folder.absoluteFilePath(kIndexName));
    }
    m_indexJob->addNetAction(request);
    // indexFailed times the next attempt itself.
    m_indexJob->setAskRetry(false);
    // Connected before start(), so that no result can be missed.
    connect(m_indexJob.get(), &NetJob::failed, this, &TranslationsModel::indexFailed);
    connect(m_indexJob.get(), &NetJob::succeeded, this, &TranslationsModel::indexReceived);
    m_indexJob->start();
}

void TranslationsModel::updateLanguage(QString key)
{
    if (key == kBuiltIn) {
        qWarning() << "Cannot update builtin language" << key;
        return;
    }
    const auto found = findLanguage(key);
    if (!found) {
        qWarning() << "Cannot update invalid language" << key;
        return;
    }
    if (!found->updated)
        downloadLanguageFile(key);
}

void TranslationsModel::downloadLanguageFile(QString key)
{
    // The queue holds one key, and a later request replaces the earlier: with "de" loading, asking
    // for "fr" and then "es" fetches "es" next.
    if (m_langJob) {
        m_nextDownload = key;
        return;
    }
    // Looked up when the download starts, so a queued key gets the file name and checksum of the
    // newest index.
    const auto lang = findLanguage(key);
    if (!lang) {
        qWarning() << "Will not download an unknown translation" << key;
        return;
    }
    // The job's signals do not carry the key; dlGood reads it from here.
    m_downloadingKey = key;

    const QUrl url(BuildConfig.translationFilesUrl + lang->fileName);
    Net::Request::Ptr request;
    if (auto* cache = Net::Environment::get()->metacache()) {
        MetaEntryPtr entry = cache->resolveEntry(QStringLiteral("translations"), qmFileName(key));
        entry->setStale(true);
        request = Net::Request::makeCached(url, entry);
    } else {
        // The index names the file on the server, but locally it is named after the key, which is
        // how reloadLanguages and selectLanguage find it.
        request = Net::Request::makeFile(url, m_folder.absoluteFilePath(qmFileName(key)));
    }
    request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, lang->fileSha1));
    request->setProgress(request->getProgress(), lang->fileSize);

    m_langJob.reset(new NetJob(QStringLiteral("Translation for ") + key, Net::Environment::get()->network()));
    m_langJob->addNetAction(request);
    m_langJob->setAskRetry(false);
    connect(m_langJob.get(), &NetJob::succeeded, this, &TranslationsModel::dlGood);
    connect(m_langJob.get(), &NetJob::failed, this, &TranslationsModel::dlFailed);
    m_langJob->start();
}

// Must be called after m_langJob is reset; otherwise the key would just be queued again.
void TranslationsModel::startQueuedDownload()
{
    if (!m_nextDownload.isEmpty()) {
        const QString next = m_nextDownload;
        m_nextDownload.clear();
        downloadLanguageFile(next);
    }
}

void TranslationsModel::indexReceived()
{
    qDebug() << "Got translations index!";
    // Has to be empty before downloadIndex can start another job.
    m_indexJob.reset();
    // A success starts the waits over from the first one.
    m_nextRetryDelay = m_firstRetryDelay;
    reloadLanguages(false);
    if (m_noLanguageSet) {
        QString systemLocale = QLocale::system().name();
        // On a pt_BR system "pt_BR" is tried first, then "pt"; if neither is listed,
        // selectLanguage falls back to the built-in language.
        if (!findLanguage(systemLocale))
            systemLocale = systemLanguageCode();
        selectLanguage(systemLocale);
        // Stores what was really selected, which may be that fallback.
        if (m_settings)
            m_settings->set(QStringLiteral("Language"), selectedLanguage());
        m_noLanguageSet = false;
    }
    // Each index received fetches the selected language's file; dlGood then loads it.
    if (m_selectedLanguage != kBuiltIn)
        updateLanguage(m_selectedLanguage);
}

void TranslationsModel::indexFailed(QString reason)
{
    qCritical() << "Translations Index Download Failed:" << reason;
    m_indexJob.reset();
    qDebug() << "Trying the translations index again in" << m_nextRetryDelay.count() << "ms";
    m_retryTimer.start(m_nextRetryDelay);
    // By default the waits are 30, 60, 120, 240, 480, 960 and 1920 seconds, then 3600, because
    // 3840 is over the limit.
    m_nextRetryDelay = std::min(m_nextRetryDelay * 2, m_longestRetryDelay);
}

void TranslationsModel::dlGood()
{
    qDebug() << "Got translation:" << m_downloadingKey;
    // The row's localFile tells selectLanguage what to load, and a folder reload sets it. If that
    // reload comes after this call, translationDirChanged selects the language once more.
    if (m_downloadingKey == m_selectedLanguage)
        selectLanguage(m_selectedLanguage);
    m_langJob.reset();
    startQueuedDownload();
    // A queued language goes first: if one has just started, this call returns and the flag waits
    // for its end.
    if (m_indexRetryDue)
        downloadIndex();
}

void TranslationsModel::dlFailed(QString reason)
{
    qCritical() << "Translations Download Failed:" << reason;
    // The failed file gets no retry timer of its own; the next index received asks for the
    // selected language again.
    m_langJob.reset();
    startQueuedDownload();
    if (m_indexRetryDue)
        downloadIndex();
}
