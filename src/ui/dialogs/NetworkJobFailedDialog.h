#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;

// Tells the user which requests of a download job still fail after its
// retries, and asks whether to retry them (accept) or give up (reject).
class NetworkJobFailedDialog : public QDialog {
    Q_OBJECT
public:
    NetworkJobFailedDialog(const QString& jobName, int attempts, int requests, int failed, QWidget* parent = nullptr);

    void addFailure(const QUrl& url, QString error);

    // The summary line for these counts.
    static QString summaryText(int attempts, int requests, int failed);

public slots:
    void copyUrl();

private:
    QLabel* failLabel = nullptr;
    QLabel* requestCountLabel = nullptr;
    QTreeWidget* detailsTable = nullptr;
    QLabel* userActionLabel = nullptr;
    QDialogButtonBox* dialogButtonBox = nullptr;
};
