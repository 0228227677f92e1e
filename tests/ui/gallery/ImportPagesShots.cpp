#include "Gallery.h"

#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/modplatform/import/ImportPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

namespace {

class CustomPlaceholder : public QWidget, public BasePage {
public:
    QString id() const override { return "vanilla"; }
    QString displayName() const override { return "Custom"; }
    QIcon icon() const override { return QIcon::fromTheme("minecraft"); }
};

struct ImportMakers : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override
    {
        return { { "vanilla", [](NewInstanceDialog*) -> BasePage* { return new CustomPlaceholder; } },
                 { "import", [](NewInstanceDialog* d) -> BasePage* { return new ImportPage(d); } } };
    }
};

// The dialog's hero band fades in; the picture shows it settled.
QWidget* settled(QWidget* dialog)
{
    QCoreApplication::processEvents();
    for (auto* band : dialog->findChildren<QWidget*>("quorvaleDialogHero"))
        band->setGraphicsEffect(nullptr);
    return dialog;
}

QWidget* importDialog(const QString& input)
{
    ImportMakers makers;
    NewInstancePageMakers::Scoped installed(&makers);
    auto* dialog = new NewInstanceDialog;
    dialog->selectPage("import");
    if (!input.isEmpty())
        dialog->findChild<ImportPage*>()->setUrl(input);
    dialog->resize(1100, 640);
    return settled(dialog);
}

// A pack file of the gallery's own data folder; its contents do not matter
// to the page, only its name.
QString packFile()
{
    const QString path = QDir::current().absoluteFilePath("Fabulously Optimized 6.4.mrpack");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("PK");
    return path;
}

QWidget* curseForgeLookup()
{
    auto* dialog = new ProgressDialog;
    dialog->setSkipButton(true, QCoreApplication::translate("ProgressDialog", "Abort"));
    dialog->findChild<QLabel*>("globalStatusLabel")->setText("Flame::GetFile");
    dialog->findChild<QProgressBar*>("globalProgressBar")->setValue(0);
    dialog->findChild<QProgressBar*>("globalProgressBar")->setMaximum(0);
    return settled(dialog);
}

const Gallery::AreaRegistrar importArea("import-pages", [] {
    using namespace Gallery;
    return QList<Shot>{
        { "import-empty", [](ThemeManager&) -> QWidget* { return importDialog(QString()); } },
        { "import-mrpack", [](ThemeManager&) -> QWidget* { return importDialog(packFile()); } },
        { "import-curseforge-lookup", [](ThemeManager&) -> QWidget* { return curseForgeLookup(); } },
    };
});

}  // namespace
