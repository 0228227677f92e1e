#include "studio/StudioSupport.h"

#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioPrompts.h"
#include "studio/SupportBundle.h"
#include "studio/ToolDialog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

QString jvmArgumentReport(MinecraftInstance* instance)
{
    return jvmArgumentText(instance->settings()->get(QStringLiteral("JvmArgs")).toString());
}

void jvmArgumentChecker(QWidget* parent, MinecraftInstance* instance)
{
    report(parent, QStringLiteral("JVM arguments"), jvmArgumentReport(instance));
}

ToolDialog* makeSupportPage(const StudioContext& services, QWidget* parent, const QString& text)
{
    auto* page = new ToolDialog(parent, QStringLiteral("Preview support bundle"));
    ToolDialog& dialog = *page;
    dialog.setObjectName(QStringLiteral("quorvaleSupportBundle"));
    dialog.addText(QStringLiteral("Review and edit this redacted text before exporting. No files are uploaded."));
    auto* box = new QPlainTextEdit(&dialog);
    box->setObjectName(QStringLiteral("supportText"));
    box->setAccessibleName(QStringLiteral("Support text"));
    box->setTabChangesFocus(true);
    box->setPlainText(text);
    dialog.layout->addWidget(box, 1);
    dialog.addButton(QStringLiteral("EXPORT REVIEWED TEXT"), [services, page, box] {
        services.prompts->saveFileName(page, QStringLiteral("Support bundle"), QStringLiteral("quorvale-support.txt"),
                                       QStringLiteral("Text (*.txt)"), [page, box](const QString& path) {
                                           if (path.isEmpty())
                                               return;
                                           // An unopenable file fails like a short write: the report names the path.
                                           if (!exportSupportText(path, box->toPlainText()).isEmpty())
                                               report(page, QStringLiteral("Export failed"), path);
                                       });
    });
    dialog.doneButton();
    box->setFocus();
    return page;
}

void support(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    // The log may sit on a slow disk: read off the GUI thread, then shown.
    runBusy(parent, QStringLiteral("Preparing support bundle"),
            [name = instance->name(), jvm = jvmArgumentReport(instance), game = instance->gameRoot()] {
                return supportBundleText(name, jvm, game);
            },
            [services, parent](const BusyOutcome& outcome) { openPage(makeSupportPage(services, parent, outcome.text)); });
}

}  // namespace Quorvale::Studio
