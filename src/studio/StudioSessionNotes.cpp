#include "studio/StudioSessionNotes.h"

#include "game/MinecraftInstance.h"
#include "studio/StudioKit.h"
#include "studio/StudioStore.h"
#include "studio/ToolDialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include <memory>

namespace Quorvale::Studio {

ToolDialog* makePerformanceSessionsPage(QWidget* parent, MinecraftInstance* instance)
{
    auto* page = new ToolDialog(parent, QStringLiteral("Performance sessions"));
    ToolDialog& dialog = *page;
    dialog.setObjectName(QStringLiteral("quorvalePerformanceSessions"));
    const QJsonArray sessions = readFeatures(instance->instanceRoot()).value(QLatin1String("performanceSessions")).toArray();
    auto* history = new QPlainTextEdit(&dialog);
    history->setObjectName(QStringLiteral("sessionHistory"));
    history->setReadOnly(true);
    history->setPlainText(QString::fromUtf8(QJsonDocument(sessions).toJson(QJsonDocument::Indented)));
    history->setAccessibleName(QStringLiteral("Saved sessions"));
    dialog.layout->addWidget(history, 1);

    auto* scene = new QLineEdit(&dialog);
    scene->setObjectName(QStringLiteral("sessionScene"));
    scene->setPlaceholderText(QStringLiteral("Scene / world / route"));
    scene->setAccessibleName(QStringLiteral("Scene"));
    dialog.layout->addWidget(scene);
    auto* configuration = new QLineEdit(&dialog);
    configuration->setObjectName(QStringLiteral("sessionConfiguration"));
    configuration->setPlaceholderText(QStringLiteral("Preset, shader and mod changes"));
    configuration->setAccessibleName(QStringLiteral("Configuration"));
    dialog.layout->addWidget(configuration);
    auto* observations = new QPlainTextEdit(&dialog);
    observations->setObjectName(QStringLiteral("sessionNotes"));
    observations->setPlaceholderText(QStringLiteral("Duration, settings and observations"));
    observations->setAccessibleName(QStringLiteral("Observations"));
    observations->setTabChangesFocus(true);
    dialog.layout->addWidget(observations);

    dialog.addButton(QStringLiteral("SAVE SESSION NOTE"), [page, instance, scene, configuration, observations] {
        const QJsonObject entry{ { QStringLiteral("scene"), scene->text() },
                                 { QStringLiteral("configuration"), configuration->text() },
                                 { QStringLiteral("notes"), observations->toPlainText() } };
        appendFeatureHistoryLater(instance->instanceRoot(), QStringLiteral("performanceSessions"), entry, page,
                                  [page](bool written) {
                                      if (written)
                                          page->accept();
                                      else
                                          report(page, QStringLiteral("Save failed"), QStringLiteral("Could not write session notes."));
                                  });
    });
    dialog.doneButton();
    scene->setFocus();
    return page;
}

void performanceSessions(QWidget* parent, MinecraftInstance* instance)
{
    openPage(makePerformanceSessionsPage(parent, instance), instance);
}

ToolDialog* makeNotesPage(QWidget* parent, MinecraftInstance* instance, const QString& key, const QString& title)
{
    auto* page = new ToolDialog(parent, title);
    ToolDialog& dialog = *page;
    dialog.setObjectName(QStringLiteral("quorvaleNotes"));
    auto* editor = new QPlainTextEdit(&dialog);
    editor->setObjectName(QStringLiteral("notesEditor"));
    editor->setAccessibleName(QStringLiteral("Notes"));
    editor->setTabChangesFocus(true);
    editor->setPlainText(readFeatures(instance->instanceRoot()).value(key).toString());
    dialog.layout->addWidget(editor, 1);
    QPushButton* save = dialog.addButton(QStringLiteral("SAVE"), [page, instance, key, editor] {
        setFeature(page, instance, key, editor->toPlainText(), [page](bool written) {
            if (written)
                page->accept();
        });
    });
    save->setMinimumHeight(38);
    dialog.doneButton();
    editor->setFocus();
    return page;
}

void notes(QWidget* parent, MinecraftInstance* instance, const QString& key, const QString& title)
{
    openPage(makeNotesPage(parent, instance, key, title), instance);
}

}  // namespace Quorvale::Studio
