#pragma once

#include "ui/models/FastFileIconProvider.h"

#include <QDialog>
#include <QModelIndex>

class BaseInstance;
class FileIgnoreProxy;

// Exports an instance folder as a zip archive. The entries the user unticks
// in the tree are left out and kept in the instance's ".packignore".
class ExportInstanceDialog : public QDialog {
    Q_OBJECT
public:
    ExportInstanceDialog(BaseInstance* instance, QWidget* parent = nullptr);
    ~ExportInstanceDialog() override;

    void done(int result) override;

    // Runs the dialog modally for instance over parent, under title when one is given.
    static int execFor(BaseInstance* instance, QWidget* parent, const QString& title = QString());

public slots:
    void rowsInserted(QModelIndex parent, int first, int last);

private:
    struct Form;

    QString packIgnorePath() const;
    void runExport();

    Form* ui = nullptr;
    BaseInstance* m_instance = nullptr;
    FileIgnoreProxy* proxyModel = nullptr;
    FastFileIconProvider m_icons;
};
