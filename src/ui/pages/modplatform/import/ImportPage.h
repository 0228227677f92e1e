#pragma once

#include "ui/pages/BasePage.h"
#include "ui/pages/modplatform/ImportRequestPage.h"

#include <QMap>
#include <QString>
#include <QWidget>

class DownloadCenterOpener;

class FileChooser;
class NewInstanceDialog;
class QByteArray;

// The new instance dialog's page for a pack file or a link: a local ZIP or
// ".mrpack", a direct download, or a CurseForge install link.
class ImportPage : public QWidget, public BasePage, public ImportRequestPage {
    Q_OBJECT
public:
    struct Services {
        FileChooser* files = nullptr;
        // The progress windows' Downloads button; null: disabled.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    explicit ImportPage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~ImportPage() override;

    QString id() const override { return QStringLiteral("import"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Zip-import"); }
    bool shouldDisplay() const override { return true; }
    void opened() override;
    void retranslate() override;

    void setUrl(const QString& url) override;
    void setExtraInfo(const QMap<QString, QString>& extraInfo) override;

private slots:
    void on_modpackBtn_clicked();
    void updateState();

private:
    struct Form;

    void lookUpCurseForgeLink(const QUrl& url);
    void resolveCurseForgeFile(const QByteArray& reply, const QString& addonId, const QString& fileId);
    QWidget* promptParent() const;
    void withdrawTask();
    void showError(const QString& text);

    Services m_services;
    Form* ui = nullptr;
    NewInstanceDialog* dialog = nullptr;
    QMap<QString, QString> m_extraInfo;
};
