#pragma once

#include "ui/dialogs/DownloadCenterOpener.h"

class QDialog;
class QTreeWidget;
class QWidget;

namespace Quorvale {

// The modal DOWNLOAD CENTER over the installed download list; returns when
// it is closed.
void showDownloadCenter(QWidget* parent);
// The same window, built but not shown; the caller owns it.
QDialog* buildDownloadCenter(QWidget* parent);

// Makes the tree's rows show the download list, reusing rows by position;
// each row remembers the entry it shows, so stop and retry act on that
// entry even after the list has dropped its oldest one.
void refreshDownloadRows(QTreeWidget* tree);

// The opener the application installs for windows that offer the downloads.
class DownloadCenterWindowOpener : public DownloadCenterOpener {
public:
    void open(QWidget* parent) override;
};

}  // namespace Quorvale
