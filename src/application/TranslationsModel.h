#pragma once

#include "net/NetJob.h"

#include <QAbstractListModel>
#include <QDir>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QTranslator;
class SettingsObject;

enum class LanguageFileKind : quint8 { None = 0, Qm = 1, Po = 2 };

// One interface language: the built-in one, one named by the downloaded index,
// or one whose ".po" file the user put into the translations folder.
struct Language {
    explicit Language(const QString& key);

    QString key;
    QLocale locale;
    bool updated = false;
    QString fileName;
    qint64 fileSize = 0;
    QString fileSha1;
    quint32 translated = 0;
    quint32 untranslated = 0;
    quint32 fuzzy = 0;
    quint32 total = 0;
    LanguageFileKind localFile = LanguageFileKind::None;

    QString displayName() const;
    float percentTranslated() const;
};

// The language part of the system locale name (pt for pt_BR).
QString systemLanguageCode();

// Language keys from the downloaded index end up in file names, so only plain
// keys are taken: letters, digits, "_", "@" and "-".
bool isAcceptableLanguageKey(const QString& key);

// The list of interface languages and the owner of the installed translators.
// Downloads the index and language files into its folder and follows changes
// of that folder. A folder change only reloads the list: downloads write into
// that folder themselves, so a change never starts one. A failed index
// download is tried again after a wait that doubles with every failure.
class TranslationsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds firstRetryDelay{ std::chrono::seconds(30) };
    static constexpr std::chrono::milliseconds longestRetryDelay{ std::chrono::hours(1) };

    // `settings` holds "Language" and "UseSystemLocale"; it may be null.
    TranslationsModel(const QString& path, SettingsObject* settings, QObject* parent = nullptr);
    ~TranslationsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool selectLanguage(QString key);
    void updateLanguage(QString key);
    QModelIndex selectedIndex();
    QString selectedLanguage();
    void setUseSystemLocale(bool useSystemLocale);
    void downloadIndex();

    QDir folder() const { return m_folder; }

    // Shortens the waits between index attempts, for tests.
    void setRetryDelaysForTests(std::chrono::milliseconds first, std::chrono::milliseconds longest);

private slots:
    void indexReceived();
    void indexFailed(QString reason);
    void dlFailed(QString reason);
    void dlGood();
    void translationDirChanged(const QString& path);

private:
    // Fills the list from the folder; without an index there, `fetchMissingIndex`
    // starts its download.
    void reloadLanguages(bool fetchMissingIndex);
    std::optional<Language> findLanguage(const QString& key) const;
    int findLanguageRow(const QString& key) const;
    void downloadLanguageFile(QString key);
    void startQueuedDownload();
    void setDefaultLocale(const QString& key);

    QDir m_folder;
    QList<Language> m_languages;
    QString m_selectedLanguage;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<QTranslator> m_appTranslator;
    QString m_downloadingKey;
    NetJob::Ptr m_langJob;
    NetJob::Ptr m_indexJob;
    QString m_nextDownload;
    QFileSystemWatcher* m_watcher = nullptr;
    bool m_noLanguageSet = false;
    SettingsObject* m_settings = nullptr;
    QTimer m_retryTimer;
    std::chrono::milliseconds m_firstRetryDelay = firstRetryDelay;
    std::chrono::milliseconds m_longestRetryDelay = longestRetryDelay;
    std::chrono::milliseconds m_nextRetryDelay = firstRetryDelay;
    bool m_indexRetryDue = false;
};
