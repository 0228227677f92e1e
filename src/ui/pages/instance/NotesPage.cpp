/*
 * Loads an instance's notes into a text editor and writes them back in apply(), with the
 * document's modified flag deciding whether there is anything to write.
 */
#include "ui/pages/instance/NotesPage.h"

#include "instances/BaseInstance.h"

#include <QTextEdit>
#include <QVBoxLayout>

NotesPage::NotesPage(BaseInstance* instance, QWidget* parent) : QWidget(parent), ui(new Ui), m_instance(instance)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("NotesPage"));
    resize(731, 538);
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setContentsMargins(0, 0, -1, 0);
    ui->noteEditor = new QTextEdit(this);
    ui->noteEditor->setObjectName(QStringLiteral("noteEditor"));
    ui->noteEditor->setTabChangesFocus(true);
    ui->noteEditor->setAcceptRichText(false);
    ui->noteEditor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                            | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                                            | Qt::TextEditable);
    ui->noteEditor->setAccessibleName(tr("Notes"));
    ui->verticalLayout->addWidget(ui->noteEditor);
    QMetaObject::connectSlotsByName(this);

    // setText detects HTML by itself, so notes stored as HTML appear formatted.
    ui->noteEditor->setText(m_instance->notes());
    // The flag must start out false: apply() takes a set flag to mean the user has typed
    // something.
    ui->noteEditor->document()->setModified(false);
}

NotesPage::~NotesPage()
{
    delete ui;
}

QIcon NotesPage::icon() const
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("notes"));
    // The icon theme may lack "notes", in which case "news" stands in.
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("news"));
    return icon;
}

bool NotesPage::apply()
{
    // Untouched notes stay as stored, so HTML notes survive opening the window.
    if (ui->noteEditor->document()->isModified()) {
        // Edited notes are stored as plain text, so HTML notes lose their formatting with the
        // first edit.
        m_instance->setNotes(ui->noteEditor->toPlainText());
        // A second apply() without further typing then writes nothing.
        ui->noteEditor->document()->setModified(false);
    }
    return true;
}
