#pragma once

#include "core/ModPlatformHashes.h"
#include "ui/models/FastFileIconProvider.h"

#include <QDialog>

class BaseInstance;
class DownloadCenterOpener;
class FileChooser;
class FileIgnoreProxy;

// Exports an instance as a Modrinth or CurseForge pack. The pack's
// description is kept in the instance's settings; the unticked files go to
// the same ".packignore" as the instance export.
class ExportPackDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // Asks where the pack goes; must be given.
        FileChooser* files = nullptr;
        // Offered while the pack is written; null: not offered.
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    ExportPackDialog(Services services, BaseInstance* instance, QWidget* parent = nullptr,
                     ModPlatform::ResourceProvider provider = ModPlatform::ResourceProvider::Modrinth);
    ~ExportPackDialog() override;

    void done(int result) override;

    // Opens the dialog and returns at once; format is "modrinth" or
    // "curseforge". The dialog deletes itself once closed.
    static ExportPackDialog* openFor(Services services, BaseInstance* instance, const QString& format, QWidget* parent);

private:
    struct Form;

    // Adds the format's ending to the chosen file and asks before replacing
    // another file of that name; then runs the export.
    void confirmTarget(const QString& name, const QString& chosen);
    // Writes the pack to output, behind a progress window; the dialog closes
    // once the export succeeded.
    void runExport(const QString& name, const QString& output);

    void updateOkButton();
    QString packIgnorePath() const;

    Services m_services;
    BaseInstance* m_instance = nullptr;
    Form* ui = nullptr;
    FileIgnoreProxy* proxy = nullptr;
    FastFileIconProvider icons;
    ModPlatform::ResourceProvider m_provider;
};
