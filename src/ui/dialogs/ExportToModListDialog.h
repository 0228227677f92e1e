#pragma once

#include "ui/dialogs/ExportToModList.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class FileChooser;
class Mod;

// Exports an instance's mod list as text in one of the formatter's formats
// or from a line template, with a live preview, to the clipboard or a file.
class ExportToModListDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // Asks where the list goes; must be given.
        FileChooser* files = nullptr;
    };

    ExportToModListDialog(Services services, QString name, QList<Mod*> mods, QWidget* parent = nullptr);
    // Holds the mods while it is open: a rescan of their folder while the
    // list is shown frees the folder's own items.
    ExportToModListDialog(Services services, QString name, QList<std::shared_ptr<Mod>> mods, QWidget* parent = nullptr);
    ~ExportToModListDialog() override;

    void done(int result) override;

public slots:
    void formatChanged(int index);
    void triggerImp();
    void trigger(int) { triggerImp(); }
    void addExtra(ExportToModList::OptionalData option);

private:
    // Writes the list to path; the dialog closes once it is written.
    void saveTo(const QString& path);
    struct Form;

    void setTemplateMode(bool buttons);
    void templateEdited();
    QString extension() const;

    Services m_services;
    QList<Mod*> m_mods;
    QList<std::shared_ptr<Mod>> m_held;
    bool m_customTemplate = false;
    QString m_name;
    ExportToModList::Format m_format = ExportToModList::HTML;
    Form* ui = nullptr;
};
