#pragma once

#include "ui/dialogs/ExportToModList.h"

#include <QDialog>
#include <QList>
#include <QString>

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
    bool m_customTemplate = false;
    QString m_name;
    ExportToModList::Format m_format = ExportToModList::HTML;
    Form* ui = nullptr;
};
