#include "Gallery.h"
#include "ShellShots.h"

#include "TestServices.h"

#include "core/settings/INISettingsObject.h"
#include "ui/pages/instance/LogFormatProxyModel.h"
#include "ui/themes/CatPainter.h"
#include "ui/themes/ThemeManager.h"
#include "ui/themes/ThemeServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace Gallery {

namespace {

SettingsObject* settings()
{
    return InstanceServices::get()->settings();
}

QWidget* buttons(ThemeManager&)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* normal = new QPushButton(QIcon::fromTheme("settings"), "Settings");
    auto* preferred = new QPushButton(QIcon::fromTheme("star"), "Launch");
    preferred->setDefault(true);
    auto* off = new QPushButton(QIcon::fromTheme("bug"), "Disabled");
    off->setEnabled(false);
    row->addWidget(normal);
    row->addWidget(preferred);
    row->addWidget(off);
    layout->addLayout(row);
    auto* box = new QGroupBox("Options");
    auto* form = new QFormLayout(box);
    auto* check = new QCheckBox("Show console");
    check->setChecked(true);
    form->addRow(check);
    form->addRow(new QRadioButton("Fit"));
    auto* combo = new QComboBox;
    combo->addItems({ "fit", "fill", "strech" });
    form->addRow("Cat fit", combo);
    form->addRow("Name", new QLineEdit("Survival 1.21"));
    auto* disabledEdit = new QLineEdit("read only");
    disabledEdit->setEnabled(false);
    form->addRow("Disabled", disabledEdit);
    auto* progress = new QProgressBar;
    progress->setValue(62);
    form->addRow("Download", progress);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    form->addRow("Opacity", slider);
    layout->addWidget(box);
    page->resize(420, 320);
    return page;
}

QWidget* iconList(ThemeManager&)
{
    auto* list = new QListWidget;
    list->setIconSize(QSize(24, 24));
    for (const char* name : { "settings", "star", "bug", "server", "unknown_server", "noaccount", "status-locked",
                              "status-bad", "status-linked", "dialog-warning", "loadermods", "resourcepacks", "fabricmc",
                              "quiltmc", "neoforged", "forge", "modrinth", "flame", "minecraft", "discord" })
        list->addItem(new QListWidgetItem(QIcon::fromTheme(QString::fromLatin1(name)), QString::fromLatin1(name)));
    list->setViewMode(QListView::IconMode);
    list->setGridSize(QSize(100, 72));
    list->setSpacing(6);
    list->setCurrentRow(1);
    list->resize(560, 340);
    return list;
}

// Paints the selected cat as the instance view does: behind everything, in
// the bottom-right corner.
class CatView : public QWidget {
public:
    CatView(const QString& path) : m_painter(path, this)
    {
        connect(&m_painter, &CatPainter::updateFrame, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        m_painter.paint(&painter, rect());
        painter.setPen(palette().text().color());
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop, "Instances");
    }

private:
    CatPainter m_painter;
};

std::function<QWidget*(ThemeManager&)> cat(const QString& fit)
{
    return [fit](ThemeManager& manager) -> QWidget* {
        settings()->set("CatFit", fit);
        auto* view = new CatView(manager.getCatPack());
        view->resize(480, 260);
        return view;
    };
}

QWidget* log(ThemeManager&)
{
    auto* source = new QStandardItemModel;
    const std::pair<MessageLevel, const char*> lines[] = {
        { MessageLevel::Launcher, "Quorvale: launching Survival 1.21" },
        { MessageLevel::Info, "[main/INFO]: Loading 42 mods" },
        { MessageLevel::Debug, "[main/DEBUG]: Registry frozen" },
        { MessageLevel::Message, "Setting user: Steve" },
        { MessageLevel::Warning, "[main/WARN]: Missing texture for block" },
        { MessageLevel::Error, "[main/ERROR]: Failed to connect to server" },
        { MessageLevel::Fatal, "[main/FATAL]: Game crashed" },
    };
    for (const auto& [level, text] : lines) {
        auto* item = new QStandardItem(QString::fromLatin1(text));
        item->setData(static_cast<int>(level), Qt::UserRole);
        source->appendRow(item);
    }
    auto* view = new QListView;
    auto* proxy = new LogFormatProxyModel(view);
    source->setParent(view);
    proxy->setSourceModel(source);
    proxy->setFont(QFont("DejaVu Sans Mono", 10));
    view->setModel(proxy);
    view->resize(480, 200);
    return view;
}

void writeFixtureTheme()
{
    QDir().mkpath("themes/Fixture/resources");
    QFile json("themes/Fixture/theme.json");
    json.open(QIODevice::WriteOnly);
    json.write(R"({"name": "Fixture Teal", "widgets": "Fusion",
 "colors": {"Window": "#12343b", "WindowText": "#e8f1f2", "Base": "#0b2227", "AlternateBase": "#173f47",
  "Text": "#e8f1f2", "Button": "#1d4f59", "ButtonText": "#e8f1f2", "Highlight": "#2ec4b6", "HighlightedText": "#0b2227",
  "Link": "#7bdff2", "fadeColor": "#12343b", "fadeAmount": 0.6},
 "logColors": {"Warning": "#ffb84d", "Error": "#ff6b6b", "FatalHighlight": "#5c1010", "Fatal": "#ffffff"}})");
    QImage dot(8, 8, QImage::Format_ARGB32);
    dot.fill(QColor("#2ec4b6"));
    dot.save("themes/Fixture/resources/dot.png");
    QFile sheet("themes/Fixture/themeStyle.css");
    sheet.open(QIODevice::WriteOnly);
    sheet.write("QPushButton { border: 1px solid #2ec4b6; border-radius: 6px; padding: 4px 10px; }\n"
                "QPushButton:default { background: #2ec4b6; color: #0b2227; }\n"
                "QCheckBox::indicator:checked { image: url(theme:dot.png); }\n");
}

QString fileName(QString id)
{
    return id.replace(QLatin1Char('/'), QLatin1Char('_'));
}

} // namespace

const QList<Shot>& shots()
{
    static const QList<Shot> list{
        { "buttons", buttons },
        { "icon-list", iconList },
        { "cat-fit", cat("fit") },
        { "cat-fill", cat("fill") },
        { "cat-strech", cat("strech") },
        { "log", log },

        { "shell-launch-hero", launchHero },
        { "shell-launch-hero-cover", launchHeroWithCover },
        { "shell-skin-preview", skinPreview },
        { "shell-styled-menu", styledMenu },
    };
    return list;
}

QStringList run(const QString& outDir, QString* error)
{
    const QString out = QDir(outDir).absolutePath();
    QTemporaryDir data;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data.path());
    INISettingsObject store(data.filePath("quorvale.cfg"));
    store.registerSetting("IconTheme", QStringLiteral("dx_blue"));
    store.registerSetting("ApplicationTheme", QStringLiteral("dark"));
    store.registerSetting("BackgroundCat", QStringLiteral("kitteh"));
    store.registerSetting("CatOpacity", 100);
    store.registerSetting("CatFit", QStringLiteral("fit"));
    TestServices services;
    services.global = &store;
    InstanceServices::Scoped installed(&services);
    writeFixtureTheme();

    ThemeManager manager;
    ThemeServices themeServices(&manager);
    ThemeServices::Scoped themesInstalled(&themeServices);

    QStringList widgetThemes{ "system", "dark", "bright" };
    widgetThemes += QStyleFactory::keys();
    widgetThemes << "Fixture";
    QStringList iconThemes;
    for (IconTheme* theme : manager.getValidIconThemes())
        iconThemes << theme->id;

    QStringList written;
    for (const QString& widgetTheme : widgetThemes) {
        manager.setApplicationTheme(widgetTheme, false);
        for (const QString& iconTheme : iconThemes) {
            manager.setIconTheme(iconTheme);
            const QString folder = out + "/" + fileName(widgetTheme) + "/" + fileName(iconTheme);
            QDir().mkpath(folder);
            for (const Shot& shot : shots()) {
                std::unique_ptr<QWidget> widget(shot.make(manager));
                widget->setWindowTitle(shot.name);
                widget->show();
                QApplication::processEvents();
                const QString file = folder + "/" + shot.name + ".png";
                if (!widget->grab().save(file, "PNG")) {
                    if (error)
                        *error = "Could not write " + file;
                    QDir::setCurrent(previous);
                    return written;
                }
                written << file;
            }
        }
    }
    QDir::setCurrent(previous);
    return written;
}

} // namespace Gallery
