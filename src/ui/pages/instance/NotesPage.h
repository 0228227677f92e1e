/*
 * Declares a page with a single editor, filled from the instance at construction and saved by
 * apply().
 */
#pragma once

#include "ui/pages/BasePage.h"

#include <QWidget>

class BaseInstance;
class QTextEdit;
class QVBoxLayout;

// Free-text notes about the instance, written back when the window's pages apply.
class NotesPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    explicit NotesPage(BaseInstance* instance, QWidget* parent = nullptr);
    ~NotesPage() override;

    QString displayName() const override { return tr("Notes"); }
    QIcon icon() const override;
    QString id() const override { return QStringLiteral("notes"); }
    bool apply() override;
    QString helpPage() const override { return QStringLiteral("Notes"); }
    void retranslate() override {}

private:
    struct Ui {
        QVBoxLayout* verticalLayout = nullptr;
        QTextEdit* noteEditor = nullptr;
    };
    // Owned by the page and deleted in its destructor; the widgets in it are children of the page.
    Ui* ui;
    // Not owned, and must still exist whenever apply() runs.
    BaseInstance* m_instance;
};
