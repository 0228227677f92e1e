#include "Gallery.h"

#include "TestEnv.h"
#include "TestHttpServer.h"
#include "net/HttpMetaCache.h"
#include "buildconfig/BuildConfigOverride.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/legacy_ftb/Page.h"

#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/modplatform/import/ImportPage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTreeView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QInputDialog>
#include <QProgressBar>
#include <QVBoxLayout>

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

QWidget* settled(QWidget* dialog)
{
    QCoreApplication::processEvents();
    // Pages fade in when shown; the picture shows them settled.
    for (auto* widget : dialog->findChildren<QWidget*>())
        if (widget->graphicsEffect())
            widget->setGraphicsEffect(nullptr);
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
    dialog->findChild<QLabel*>("globalStatusDetailsLabel")->setText("curseforge://install?addonId=394468&fileId=5121373");
    dialog->findChild<QProgressBar*>("globalProgressBar")->setValue(0);
    dialog->findChild<QProgressBar*>("globalProgressBar")->setMaximum(0);
    return settled(dialog);
}

QByteArray logo(const QColor& colour, const QString& letter)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, letter);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The legacy FTB page in a plain container, its lists and logos served by a
// loopback stand-in for the distribution server.
class LegacyHost : public QWidget, public BasePageProvider {
public:
    LegacyHost()
    {
        using Response = TestHttpServer::Response;
        server.listen();
        server.setResponse("/ftb2/static/modpacks.xml", Response::ok(R"(<modpacks>
<modpack name="Direwolf Classic" author="FTB Team" version="1.2" oldVersions="1.2;1.1" logo="dw.png" mcVersion="1.7.10" description="The classic kitchen-sink pack.&lt;br&gt;Tech, magic and exploration." mods="Buildcraft;IndustrialCraft 2;Thaumcraft"/>
<modpack name="Flawed Horizons" author="Sky" version="2.0" oldVersions="2.0;;1.9;" logo="fh.png" mcVersion="1.6.4" description="A pack whose version list had gaps." mods="Forestry"/>
<modpack name="Broken Beyond" author="Nobody" logo="bb.png" mcVersion="1.5.2" description="No version at all." mods=""/>
<modpack name="Infinity Legacy" author="FTB Team" version="3.1" oldVersions="3.1;3.0" logo="inf.png" mcVersion="1.21.11" description="Everything in one." mods="Applied Energistics;Botania"/>
</modpacks>)"));
        server.setResponse("/ftb2/static/thirdparty.xml", Response::ok("<modpacks/>"));
        server.setResponse("/ftb2/static/dw.png", Response::ok(logo(QColor("#3b6ea8"), "D"), "image/png"));
        server.setResponse("/ftb2/static/fh.png", Response::ok(logo(QColor("#b0852f"), "F"), "image/png"));
        server.setResponse("/ftb2/static/bb.png", Response::ok(logo(QColor("#8a2f3a"), "B"), "image/png"));
        server.setResponse("/ftb2/static/inf.png", Response::ok(logo(QColor("#2f6b3a"), "I"), "image/png"));
        config.setAddress("LEGACY_FTB_CDN_BASE", server.url("/ftb2/").toString());
        cache.addBase("FTBPacks", QDir::current().absoluteFilePath("legacy-cache"));
        env.cache = &cache;
        auto* layout = new QVBoxLayout(this);
        container = new PageContainer(this, "legacy_ftb", this);
        layout->addWidget(container);
        resize(1000, 620);
    }
    QList<BasePage*> getPages() override
    {
        page = new LegacyFTB::Page(&dialog);
        return { page };
    }
    QString dialogTitle() override { return "Legacy FTB"; }

    // Waits, bounded, for the list and its logos to arrive from loopback.
    void settle()
    {
        auto* view = container->findChild<QTreeView*>("publicPackList");
        QElapsedTimer clock;
        clock.start();
        while (view->model()->rowCount() < 4 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            view->model()->index(row, 0).data(Qt::DecorationRole);
        clock.restart();
        while (clock.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view->setCurrentIndex(view->model()->index(0, 0));
        settled(this);
    }

    TestHttpServer server;
    BuildConfigOverride config;
    HttpMetaCache cache{ QDir::current().absoluteFilePath("legacy-metacache") };
    TestEnv env;
    Net::Environment::Scoped envInstalled{ &env };
    NewInstanceDialog dialog;
    PageContainer* container = nullptr;
    LegacyFTB::Page* page = nullptr;
};

QWidget* legacyTabs()
{
    ImportMakers makers;
    NewInstancePageMakers::Scoped installed(&makers);
    auto* host = new LegacyHost;
    host->show();
    host->settle();
    return host;
}

QWidget* addPackDialog()
{
    auto* input = new QInputDialog;
    input->setWindowTitle("Add FTB pack");
    input->setLabelText("Enter pack code:");
    input->setTextValue("mysecretpack");
    return input;
}

const Gallery::AreaRegistrar importArea("import-pages", [] {
    using namespace Gallery;
    return QList<Shot>{
        { "import-empty", [](ThemeManager&) -> QWidget* { return importDialog(QString()); } },
        { "import-mrpack", [](ThemeManager&) -> QWidget* { return importDialog(packFile()); } },
        { "import-curseforge-lookup", [](ThemeManager&) -> QWidget* { return curseForgeLookup(); } },
        { "legacy-ftb-tabs", [](ThemeManager&) -> QWidget* { return legacyTabs(); } },
        { "legacy-ftb-add-pack", [](ThemeManager&) -> QWidget* { return addPackDialog(); } },
    };
});

}  // namespace
