#pragma once

#include "ui/pages/BasePage.h"

#include <QWidget>

class BaseExternalToolFactory;
class FileChooser;
class QLineEdit;
class QTreeWidgetItem;
class SettingsServices;

// The outside programs the launcher hands work to: the JSON editor, the two
// profilers and the world tools.
class ExternalToolsPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        SettingsServices* settings = nullptr;
        FileChooser* files = nullptr;
    };

    explicit ExternalToolsPage(Services services, QWidget* parent = nullptr);
    ~ExternalToolsPage() override;

    QString displayName() const override { return tr("Tools"); }
    QIcon icon() const override;
    QString id() const override { return QStringLiteral("external-tools"); }
    QString helpPage() const override { return QStringLiteral("Tools"); }
    bool apply() override;
    void retranslate() override;

private slots:
    void on_jprofilerPathBtn_clicked();
    void on_jprofilerCheckBtn_clicked();
    void on_jvisualvmPathBtn_clicked();
    void on_jvisualvmCheckBtn_clicked();
    void on_jsonEditorBrowseBtn_clicked();
    void on_worldToolAddBtn_clicked();
    void on_worldToolRemoveBtn_clicked();

private:
    struct Form;

    void loadSettings();
    void applySettings();
    void addWorldToolBrowseButton(QTreeWidgetItem* item);
    void browseWorldTool(QTreeWidgetItem* item);
    // Asks for a profiler location until one passes its check or the user cancels.
    void browseProfiler(const QString& key, bool folder, const QString& caption, const QString& errorText, QLineEdit* target,
                        const QString& start);
    void checkProfiler(const QString& key, QLineEdit* source, const QString& okText, const QString& errorText);

    Services m_services;
    Form* ui = nullptr;
};
