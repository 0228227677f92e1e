#pragma once

#include "modpacks/BlockedMod.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QFileSystemWatcher;
class QLabel;
class QListWidget;

// Lists the pack files a platform does not let us download, with the pages to
// fetch them from, and watches the downloads folder ("DownloadsDir") for them:
// a file whose digest matches marks its entry in the list it was given.
class BlockedModsDialog : public QDialog {
    Q_OBJECT
public:
    BlockedModsDialog(QWidget* parent, const QString& title, const QString& text, QList<BlockedMod>& mods,
                      const QString& hashType);

    // Looks through the downloads folder again (the watcher calls this).
    void scanDownloads();
    // Whether a scan is being hashed on a worker.
    bool scanning() const { return m_pending > 0; }

signals:
    // A scan has been applied to the list.
    void scanned();

private:
    void applyMatch(const QString& path, const QString& digest);
    void refresh();

    QList<BlockedMod>& m_mods;
    QString m_hashType;
    QString m_downloads;
    bool m_recursive = false;
    bool m_moveFromDownloads = false;
    QSet<QString> m_hashed;
    int m_pending = 0;
    QListWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
};
