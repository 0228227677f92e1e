#pragma once

#include "ui/models/FastFileIconProvider.h"

#include <QDialog>
#include <QModelIndex>

class BaseInstance;
class DownloadCenterOpener;
class FileChooser;
class FileIgnoreProxy;
class InstanceServices;

// Exports an instance folder as a zip archive. The entries the user unticks
// in the tree are left out and kept in the instance's ".packignore".
class ExportInstanceDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The icon copied into the archive; null: none.
        InstanceServices* instances = nullptr;
        // Asks where the archive goes; must be given.
        FileChooser* files = nullptr;
        // Offered while the archive is written; null: not offered.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    ExportInstanceDialog(Services services, BaseInstance* instance, QWidget* parent = nullptr);
    ~ExportInstanceDialog() override;

    void done(int result) override;

    // Opens the dialog for instance over parent, under title when one is
    // given, and returns at once; the dialog deletes itself once closed.
    static ExportInstanceDialog* openFor(Services services, BaseInstance* instance, QWidget* parent,
                                         const QString& title = QString());

public slots:
    void rowsInserted(QModelIndex parent, int first, int last);

private:
    struct Form;

    QString packIgnorePath() const;
    void runExport();
    // Writes the archive to output behind a progress window; closes once it ended.
    void exportTo(const QString& output);

    Form* ui = nullptr;
    Services m_services;
    BaseInstance* m_instance = nullptr;
    FileIgnoreProxy* proxyModel = nullptr;
    FastFileIconProvider m_icons;
};
