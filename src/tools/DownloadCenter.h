#pragma once

#include "ui/dialogs/DownloadCenterOpener.h"

class QDialog;
class QTreeWidget;
class QWidget;

namespace Quorvale {

class DownloadList;

// Opens the DOWNLOAD CENTER over the download list, window-modal and
// without waiting.
void showDownloadCenter(DownloadList* downloads, QWidget* parent);
// The same window, built but not shown; the caller owns it.
QDialog* buildDownloadCenter(DownloadList* downloads, QWidget* parent);

// Makes the tree's rows show the download list, reusing rows by position;
// each row remembers the entry it shows, so stop and retry act on that
// entry even after the list has dropped its oldest one.
void refreshDownloadRows(DownloadList* downloads, QTreeWidget* tree);

// The opener the application installs for windows that offer the downloads.
class DownloadCenterWindowOpener : public DownloadCenterOpener {
public:
    explicit DownloadCenterWindowOpener(DownloadList* downloads) : m_downloads(downloads) {}

    void open(QWidget* parent) override;

private:
    DownloadList* m_downloads;
};

}  // namespace Quorvale
