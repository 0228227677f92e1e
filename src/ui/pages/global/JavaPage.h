#pragma once

#include "ui/UiServices.h"
#include "ui/pages/BasePage.h"

#include <QWidget>

class JavaInstallList;

// The Java page of the launcher settings: the launcher-wide Java settings and
// the runtimes downloaded into the Java folder.
class JavaPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    // The whole set: it opens the Java download window and holds the Java settings.
    explicit JavaPage(const UiServices& services, QWidget* parent = nullptr);
    ~JavaPage() override;

    QString id() const override { return QStringLiteral("java-settings"); }
    QString displayName() const override { return tr("Java"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("java")); }
    QString helpPage() const override { return QStringLiteral("Java-settings"); }
    bool apply() override;
    void retranslate() override;

private slots:
    void on_downloadJavaButton_clicked();
    void on_removeJavaButton_clicked();
    void on_refreshJavaButton_clicked();

private:
    struct Form;
    // Removes a runtime folder of the Java folder on a worker.
    void removeJava(const QString& entryPath, bool isLink, const QString& target, const QString& javaRoot);

    UiServices m_services;
    Form* ui = nullptr;
    JavaInstallList* m_managedList = nullptr;
};
