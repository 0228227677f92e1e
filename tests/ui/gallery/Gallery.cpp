/*
 * Builds sample windows from fixed data, shows them under chosen themes and saves them as PNG
 * files or hands them to a caller's check. Shot makers return an unowned widget; the runners show
 * it, let it settle, use it and delete it. run and runAppearance work inside a Session, while the
 * widget and area runners go through forEachShot, which prepares its own fixtures and services.
 * Both change process-wide state such as the current folder, installed services and theme, so runs
 * must not overlap. Areas join through AreaRegistrar, and areas() returns them sorted by name.
 */
#include "Gallery.h"
#include "WindowChecks.h"
#include "WidgetShots.h"

#include "DialogShots.h"
#include "ShellShots.h"

#include "InstalledUiServices.h"
#include "TestServices.h"
#include "TestVersionList.h"

#include "ui/widgets/MultiDecorationItemDelegate.h"
#include "core/settings/INISettingsObject.h"
#include "launch/LogModel.h"
#include "meta/MetaEnvironment.h"
#include "ui/models/FastFileIconProvider.h"
#include "ui/models/FileIgnoreProxy.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/BasePageProvider.h"
#include "ui/pages/PageContainer.h"
#include "ui/setupwizard/LoginWizardPage.h"
#include "ui/widgets/EditableLabel.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/SubTaskProgressBar.h"
#include "ui/widgets/VariableSizedImageObject.h"
#include "ui/widgets/VersionSelectWidget.h"
#include "ui/widgets/WideBar.h"
#include "ui/pages/instance/LogFormatProxyModel.h"
#include "appearance/AmbientFilter.h"
#include "appearance/Appearance.h"
#include "appearance/AppearanceStudio.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "ui/instanceview/InstanceProxyModel.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/instanceview/ListViewDelegate.h"
#include "ui/themes/CatPainter.h"
#include "InstalledUiServices.h"
#include "instances/InstanceServices.h"
#include "ui/themes/ThemeManager.h"
#include "ui/themes/ThemeServices.h"

#include <QAction>
#include <QJsonObject>
#include <algorithm>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QFileSystemModel>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTest>
#include <QTreeView>
#include <QWizard>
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

#include <array>
#include <memory>
#include <optional>

namespace Gallery {

namespace {

// Asks for the settings on each call and keeps no pointer, because the installed services belong
// to one run and go away with it. It needs services installed, as Session and forEachShot do.
SettingsObject* settings()
{
    return InstanceServices::get()->settings();
}

// Puts normal, default, checked and disabled controls on one page, so a single picture shows how a
// theme draws them. The controls are made without a parent and pass to page once their layouts are
// attached, so deleting page deletes them too.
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
    // The default range is 0 to 100, so this draws as 62 percent. The slider below runs from 0 to
    // 99 by default, which puts 40 a little left of the middle.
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
    list->setSpacing(6);
    // Each cell as wide as the longest name: the shot is of the icons and
    // their names, none cut.
    int widest = 100;
    // A name 110 pixels wide asks for 110 + 2 * 6 + 24 = 146; one of 40 asks for 76 and leaves the
    // floor of 100 in force. The spacing must be set before this loop, which reads it back.
    for (int row = 0; row < list->count(); ++row)
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(list->item(row)->text()) + 2 * list->spacing() + 24);
    list->setGridSize(QSize(widest, 72));
    list->setCurrentRow(1);
    // Room for the twenty names in five columns and four rows: with cells 100 wide that is 530 by
    // 318. A twenty-first name would start a fifth row, which this height does not cover.
    list->resize(5 * widest + 30, 4 * 72 + 30);
    return list;
}

// Paints the selected cat as the instance view does: behind everything, in
// the bottom-right corner.
class CatView : public QWidget {
public:
    // QWidget::update has several overloads, and qOverload<> picks the one without arguments. The
    // connection turns a new frame of the cat into a repaint; without it the frame would wait
    // until something else redrew the widget.
    CatView(const QString& path) : m_painter(path, settings(), this)
    {
        connect(&m_painter, &CatPainter::updateFrame, this, qOverload<>(&QWidget::update));
    }

protected:
    // The order is the stacking order: the base colour covers the old content, the cat goes over
    // it, and the text comes last so the picture cannot hide it.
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

// Returns a maker, not a widget. fit is captured by value because the maker is called long after
// this function has returned. The setting is written when the maker runs, before the view is built
// on those settings, and it stays set afterwards; so each cat shot writes its own value and does
// not depend on the shot before it.
std::function<QWidget*(ThemeManager&)> cat(const QString& fit)
{
    return [fit](ThemeManager& manager) -> QWidget* {
        settings()->set("CatFit", fit);
        auto* view = new CatView(manager.getCatPack());
        // Larger than the picture, so that "fill" and "strech" scale it up and "fit" does not.
        view->resize(720, 420);
        return view;
    };
}

// Shows one line for each of seven levels through LogFormatProxyModel in a plain QListView.
// colouredLog passes nearly the same lines through LogModel and LogView, so the two pictures cover
// two ways to the same proxy.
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
        // The level is stored as an int beside the text, so code that reads this role gets a
        // number and has to cast it back to MessageLevel.
        item->setData(static_cast<int>(level), Qt::UserRole);
        source->appendRow(item);
    }
    auto* view = new QListView;
    auto* proxy = new LogFormatProxyModel({ .themes = ThemeServices::get() }, view);
    // A QListView does not own its model. The source was made before the view, so it gets its
    // parent here, while the proxy got its own on construction; both are then deleted with the
    // view.
    source->setParent(view);
    proxy->setSourceModel(source);
    proxy->setFont(QFont("DejaVu Sans Mono", 10));
    view->setModel(proxy);
    view->resize(480, 200);
    return view;
}

// The instance grid over a small library written for the shot: groups, a
// collapsed group, a favourite with tags, a selected card; or no instance.
QWidget* instanceGrid(bool withInstances)
{
    // The list, proxy, delegate and view are children of holder. The temporary folder and the
    // global settings are not, so they are tied to its destroyed signal instead; deleting holder
    // is enough to release what the shot made, the files on disk included.
    auto* holder = new QWidget;
    auto* dir = new QTemporaryDir;
    QObject::connect(holder, &QObject::destroyed, [dir] { delete dir; });
    auto* global = new INISettingsObject(dir->filePath("global.cfg"));
    // The keys are registered before the InstanceList is made, so they exist by the time it loads
    // an instance. The four commands have an empty default.
    for (const char* key : { "PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand" })
        global->registerSetting(key, QString());
    global->registerSetting("ShowGameTime", true);
    global->registerSetting("RecordGameTime", true);
    const QString root = dir->filePath("instances");
    struct Entry {
        const char* id;
        const char* name;
        const char* group;
        const char* features;
    };
    // An empty group or features text means that the step is left out below. creative has neither,
    // so it gets just an instance.cfg with name=Creative Build and stays without a group; survival
    // has features but no group.
    const Entry entries[] = {
        { "survival", "Survival", "", R"({"favorite": true, "tags": "vanilla friends"})" },
        { "creative", "Creative Build", "", "" },
        { "skyblock", "Skyblock", "Minigames", R"({"tags": "islands"})" },
        { "parkour", "Parkour", "Minigames", "" },
        { "old", "Old Worlds", "Archive", "" },
    };
    if (withInstances) {
        for (const Entry& entry : entries) {
            const QString folder = root + "/" + entry.id;
            QDir().mkpath(folder + "/.quorvale");
            QFile cfg(folder + "/instance.cfg");
            cfg.open(QIODevice::WriteOnly);
            cfg.write(QByteArray("name=") + entry.name + "\n");
            // Looks at the first character: an empty C string begins with its closing zero, so no
            // features file is written for it.
            if (*entry.features) {
                QFile features(folder + "/.quorvale/features.json");
                features.open(QIODevice::WriteOnly);
                features.write(entry.features);
            }
        }
    }
    // Matters for the empty library, where the loop above has made no folder: the list then gets a
    // root that exists and holds nothing. With instances the folder is already there, and mkpath
    // simply succeeds.
    QDir().mkpath(root);
    auto* list = new InstanceList(global, { root }, holder);
    QObject::connect(holder, &QObject::destroyed, [global] { delete global; });
    // Set before loadList and setInstanceGroup, so that both work with a group file inside the
    // temporary folder.
    list->setGroupFilePathForTests(dir->filePath("instgroups.json"));
    list->loadList();
    // Groups are given by id, after loadList has read the folders that carry those ids. With the
    // entries above, skyblock and parkour go to Minigames and old goes to Archive.
    if (withInstances) {
        for (const Entry& entry : entries)
            if (*entry.group)
                list->setInstanceGroup(entry.id, entry.group);
    }
    auto* proxy = new InstanceProxyModel({ InstanceServices::get() }, holder);
    proxy->setSourceModel(list);
    proxy->sort(0);
    auto* delegate = new ListViewDelegate(holder);
    delegate->cardMode = true;
    auto* view = new InstanceView({ InstanceServices::get(), ThemeServices::get() }, holder);
    view->setObjectName("quorvaleInstanceView");
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setItemDelegate(delegate);
    // Answers true for Archive alone, so Minigames stays open and the picture has a group in each
    // state. The name must match the group text in entries.
    view->groupCollapsedCallback = [](const QString& name) { return name == "Archive"; };
    view->setModel(proxy);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    holder->resize(820, 520);
    // The view shows the proxy, so an index of the list has to be mapped first; a view cannot use
    // an index that belongs to another model. The id must be one of those in entries.
    if (withInstances)
        view->setCurrentIndex(proxy->mapFromSource(list->getInstanceIndexById("skyblock")));
    return holder;
}

// Writes to a relative path, so the theme lands in whatever folder is current. Session therefore
// switches to its data folder first, and makes its ThemeManager after this call, when the files
// are in place. run asks for the theme as Fixture, the name of the folder, not as the Fixture Teal
// written in the file.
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
    // A small square in the theme's highlight colour. The style sheet below draws it inside a
    // checked box as theme:dot.png, so a picture with a checked box also tells whether the theme's
    // own resources are found.
    QImage dot(8, 8, QImage::Format_ARGB32);
    dot.fill(QColor("#2ec4b6"));
    dot.save("themes/Fixture/resources/dot.png");
    QFile sheet("themes/Fixture/themeStyle.css");
    sheet.open(QIODevice::WriteOnly);
    sheet.write("QPushButton { border: 1px solid #2ec4b6; border-radius: 6px; padding: 4px 10px; }\n"
                "QPushButton:default { background: #2ec4b6; color: #0b2227; }\n"
                "QCheckBox::indicator:checked { image: url(theme:dot.png); }\n");
}

// The building blocks of the windows: page containers, log, tool bar,
// progress rows, name label, version chooser, icon rows, export tree,
// description and wizard page.

// A page of a few ordinary controls, so a container has something to show.
class SamplePage : public QWidget, public BasePage {
public:
    // The controls are the same on each page; just the id, name and icon differ. The icon is kept
    // as a name and looked up in icon(), so a page asked again after a change of icon theme
    // answers from the new one.
    SamplePage(QString id, QString name, QString icon) : m_id(std::move(id)), m_name(std::move(name)), m_icon(std::move(icon))
    {
        auto* form = new QFormLayout(this);
        form->addRow("Name", new QLineEdit("Survival 1.21"));
        auto* memory = new QSlider(Qt::Horizontal);
        memory->setValue(60);
        form->addRow("Memory", memory);
        auto* check = new QCheckBox("Show the console while the game runs");
        check->setChecked(true);
        form->addRow(check);
    }
    QString id() const override { return m_id; }
    QString displayName() const override { return m_name; }
    QIcon icon() const override { return QIcon::fromTheme(m_icon); }

private:
    QString m_id, m_name, m_icon;
};

class SampleProvider : public BasePageProvider {
public:
    explicit SampleProvider(QList<std::array<const char*, 3>> pages) : m_pages(std::move(pages)) {}
    // Makes new pages on each call and keeps no pointer to them, so the caller takes them over.
    // The provider stores bare character pointers, which is why its texts have to outlive it; the
    // string literals passed in this file last as long as the program.
    QList<BasePage*> getPages() override
    {
        QList<BasePage*> pages;
        for (const auto& [id, name, icon] : m_pages)
            pages << new SamplePage(id, name, icon);
        return pages;
    }
    QString dialogTitle() override { return "Settings"; }

private:
    QList<std::array<const char*, 3>> m_pages;
};

// The container keeps its provider for refreshes: both live in one holder.
struct ContainerHolder : QWidget {
    // Members are constructed before this body runs, so provider is complete when its address goes
    // to the container.
    explicit ContainerHolder(QList<std::array<const char*, 3>> pages) : provider(std::move(pages))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        container = new PageContainer(&provider, QString(), this);
        layout->addWidget(container);
    }
    // The container must go first. Members are destroyed before the QWidget base deletes its
    // children, so a container left to the base would outlive the provider it points to. Deleting
    // a child also takes it off its parent's list, so it is not deleted a second time.
    ~ContainerHolder() override { delete container; }
    SampleProvider provider;
    PageContainer* container = nullptr;
};

QWidget* settingsContainer(ThemeManager&)
{
    // The inner pair of braces fills one std::array with an id, a display name and an icon name.
    // The icon names are among those in iconList, so a missing icon can be looked up in that
    // picture too.
    auto* holder = new ContainerHolder({ { { "launcher", "Launcher", "settings" } },
                                         { { "minecraft", "Minecraft", "minecraft" } },
                                         { { "java", "Java", "loadermods" } },
                                         { { "accounts", "Accounts", "noaccount" } },
                                         { { "proxy", "Proxy", "server" } } });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help);
    holder->container->addButtons(buttons);
    holder->resize(760, 480);
    return holder;
}

// Differs from settingsContainer in having seven pages and the workspace shell in place of a row
// of buttons. The shell is enabled once the container stands, before the window gets its size.
QWidget* instanceContainer(ThemeManager&)
{
    auto* holder = new ContainerHolder({ { { "version", "Version", "minecraft" } },
                                         { { "notes", "Notes", "settings" } },
                                         { { "mods", "Mods", "loadermods" } },
                                         { { "resourcepacks", "Resource packs", "resourcepacks" } },
                                         { { "worlds", "Worlds", "server" } },
                                         { { "screenshots", "Screenshots", "star" } },
                                         { { "log", "Minecraft Log", "dialog-warning" } } });
    holder->container->enableWorkspaceShell("Survival 1.21");
    holder->resize(800, 520);
    return holder;
}

// Goes through LogModel::append, where log fills a bare item model by hand. StandardError is the
// one level that log does not have. The model and the proxy are children of the view and are
// deleted with it.
QWidget* colouredLog(ThemeManager&)
{
    auto* view = new LogView;
    auto* model = new LogModel(view);
    const std::pair<MessageLevel, const char*> lines[] = {
        { MessageLevel::Launcher, "Quorvale: launching Survival 1.21" },
        { MessageLevel::Info, "[main/INFO]: Loading 42 mods" },
        { MessageLevel::Debug, "[main/DEBUG]: Registry frozen" },
        { MessageLevel::Message, "Setting user: Steve" },
        { MessageLevel::StandardError, "java.lang.IllegalStateException: pack.mcmeta has no description" },
        { MessageLevel::Warning, "[main/WARN]: Missing texture for block minecraft:stone_bricks" },
        { MessageLevel::Error, "[main/ERROR]: Failed to connect to server" },
        { MessageLevel::Fatal, "[main/FATAL]: Game crashed" },
    };
    for (const auto& [level, text] : lines)
        model->append(level, QString::fromLatin1(text));
    auto* proxy = new LogFormatProxyModel({ .themes = ThemeServices::get() }, view);
    proxy->setFont(QFont("DejaVu Sans Mono", 10));
    proxy->setSourceModel(model);
    view->setModel(proxy);
    view->resize(560, 220);
    return view;
}

// The menu and the actions are children of window and go with it, however the bar uses them. Kill
// is disabled, so the bar shows an action that cannot be used next to ones that can.
QWidget* toolBar(ThemeManager&)
{
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* bar = new WideBar(window);
    auto* play = new QAction(QIcon::fromTheme("minecraft"), "Launch", window);
    play->setProperty("quorvaleDirectLaunch", true);
    auto* menu = new QMenu(window);
    menu->addAction("Launch offline");
    play->setMenu(menu);
    bar->addAction(play);
    bar->addSeparator();
    bar->addAction(new QAction(QIcon::fromTheme("settings"), "Edit", window));
    bar->addAction(new QAction(QIcon::fromTheme("resourcepacks"), "Folder", window));
    auto* stop = new QAction(QIcon::fromTheme("status-bad"), "Kill", window);
    stop->setEnabled(false);
    bar->addAction(stop);
    layout->addWidget(bar);
    layout->addStretch();
    window->resize(620, 110);
    return window;
}

// Three cases of one widget: 40 of 100 for a task under way, 100 of 100 for a finished one, and 0
// of 0 with no details for a task without a known total.
QWidget* progressRows(ThemeManager&)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const struct {
        const char* status;
        const char* details;
        int value;
        int max;
    } rows[] = {
        { "Downloading mods", "sodium-fabric-0.6.13+mc1.21.11.jar", 40, 100 },
        { "Extracting pack", "overrides/config/iris.properties", 100, 100 },
        { "Waiting for the version list", "", 0, 0 },
    };
    for (const auto& row : rows) {
        auto* bar = new SubTaskProgressBar;
        bar->setStatus(QString::fromLatin1(row.status));
        bar->setDetails(QString::fromLatin1(row.details));
        bar->setRange(0, row.max);
        bar->setValue(row.value);
        layout->addWidget(bar);
    }
    layout->addStretch();
    page->resize(460, 260);
    return page;
}

// The stretch below the label takes up the spare height, so the label keeps its natural height at
// the top of the page.
QWidget* editableLabel(ThemeManager&)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new EditableLabel;
    label->setText("Survival 1.21 with friends");
    layout->addWidget(label);
    layout->addStretch();
    page->resize(320, 90);
    return page;
}

// Makes rows that fall in both sort number and date in the order written here, with releases, one
// snapshot, one latest and one recommended version. latest and recommended sit on different rows,
// so the two marks can be told apart.
QList<TestVersionRow> galleryVersions()
{
    QList<TestVersionRow> rows;
    const struct {
        const char* version;
        const char* type;
        bool recommended;
        bool latest;
    } entries[] = {
        { "1.21.11", "release", false, true }, { "25w46a", "snapshot", false, false },
        { "1.21.10", "release", true, false }, { "1.21.4", "release", false, false },
        { "1.20.6", "release", false, false }, { "1.20.1", "release", false, false },
        { "1.19.4", "release", false, false }, { "1.16.5", "release", false, false },
    };
    qint64 sort = 100;
    for (const auto& entry : entries) {
        TestVersionRow row;
        row.version = QString::fromLatin1(entry.version);
        row.type = QString::fromLatin1(entry.type);
        row.recommended = entry.recommended;
        row.latest = entry.latest;
        // The number is lowered right after it is stored, and the next line uses the lowered
        // value. The first row gets 100 and a date 30 * (100 - 99) = 30 days before 1 December
        // 2025, which is 1 November; the eighth gets 93 and lies 240 days back.
        row.sort = sort--;
        row.time = QDateTime(QDate(2025, 12, 1), QTime(12, 0)).addDays(-30 * (100 - sort));
        rows << row;
    }
    return rows;
}

// Shows the same chooser with versions or with none; the second case is there for the text that
// stands in for an empty list. Rows and text are set before initialize, so the chooser has both
// when it takes the list.
QWidget* versionChooser(bool filled)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    auto* chooser = new VersionSelectWidget;
    // The chooser has no parent until the layout hands it to holder here. Children are deleted in
    // the order they were added, so this has to stay ahead of the list's construction.
    layout->addWidget(chooser);
    // Made after the chooser, so it is deleted after it.
    auto* list = new TestVersionList({ BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                                       BaseVersionList::VersionIdRole, BaseVersionList::TypeRole,
                                       BaseVersionList::RecommendedRole, BaseVersionList::LatestRole,
                                       TestVersionList::SortRole, TestVersionList::TimeRole },
                                     holder);
    list->setRows(filled ? galleryVersions() : QList<TestVersionRow>{});
    chooser->setEmptyString("No Minecraft versions match the filter.");
    chooser->initialize(list);
    holder->resize(520, 320);
    return holder;
}

// Rows with two or three icons each. The second row is made current, so the picture has the icons
// on a highlighted background as well as on the plain one.
QWidget* multiIconRows(ThemeManager&)
{
    using Icon = MultiDecorationItemDelegate::Icon;
    auto* view = new QListView;
    auto* model = new QStandardItemModel(view);
    const std::pair<const char*, QStringList> rows[] = {
        { "Sodium", { "status-linked", "star", "fabricmc" } },
        { "Lithium", { "modrinth", "fabricmc" } },
        { "Iris Shaders", { "status-bad", "bug", "quiltmc" } },
        { "Just Enough Items", { "flame", "neoforged", "forge" } },
    };
    for (const auto& [name, icons] : rows) {
        auto* item = new QStandardItem(QString::fromLatin1(name));
        QList<Icon> decoration;
        for (const QString& icon : icons)
            decoration << Icon{ QIcon::fromTheme(icon), QSize(16, 16) };
        // The whole list of icons goes into the decoration role as one custom value. A standard
        // delegate expects a single icon, pixmap or colour there, so these rows need the delegate
        // set below.
        item->setData(QVariant::fromValue(decoration), Qt::DecorationRole);
        model->appendRow(item);
    }
    // A view does not take over its delegate, so the view is passed as the parent to have it
    // deleted along with it.
    view->setItemDelegate(new MultiDecorationItemDelegate(view));
    view->setModel(model);
    view->setCurrentIndex(model->index(1, 0));
    view->resize(360, 160);
    return view;
}

// The export dialog's check-box tree over a small instance folder of its own.
struct FileTree : QTreeView {
    // The members already exist when this body runs. The sample files are written first, one byte
    // each, so the folder is complete before the file model starts to read it.
    FileTree()
    {
        for (const char* file : { "minecraft/mods/sodium.jar", "minecraft/mods/lithium.jar", "minecraft/config/iris.properties",
                                  "minecraft/saves/World/level.dat", "minecraft/options.txt", "instance.cfg",
                                  "mmc-pack.json" }) {
            const QString path = folder.filePath(QString::fromLatin1(file));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write("x");
        }
        files.setIconProvider(&icons);
        files.setRootPath(folder.path());
        proxy.setSourceModel(&files);
        proxy.setBlockedPaths({ "minecraft/saves" });
        setModel(&proxy);
        // The listing comes from a worker: wait until every folder shows.
        const QStringList folders{ "", "minecraft", "minecraft/mods", "minecraft/config", "minecraft/saves" };
        // At most 200 rounds with a sleep of 5 ms, so about a second of sleeping plus the time
        // spent on events. After that the tree is shown with whatever has been listed, which keeps
        // a slow disk from blocking the run for good.
        for (int round = 0; round < 200; ++round) {
            bool all = true;
            for (const QString& sub : folders) {
                const QString path = sub.isEmpty() ? folder.path() : folder.filePath(sub);
                // QFileSystemModel reads a folder when asked, and fetchMore asks. The row count is
                // then compared with what QDir sees: the top folder must reach 3 (minecraft,
                // instance.cfg and mmc-pack.json) and minecraft 4 (mods, config, saves and
                // options.txt). The results arrive through processEvents below, so the sleep alone
                // would not be enough.
                files.fetchMore(files.index(path));
                all = all && files.rowCount(files.index(path)) == QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
            }
            if (all)
                break;
            QThread::msleep(5);
            QApplication::processEvents();
        }
        // Comes after the wait because expandAll opens the rows that are present at that moment.
        // The root goes through the proxy, since that is the view's model.
        setRootIndex(proxy.mapFromSource(files.index(folder.path())));
        expandAll();
        setColumnWidth(0, 260);
        resize(460, 300);
    }
    // The order of these members matters. folder comes first because the initialiser of proxy
    // reads its path, and it is destroyed last, once the models that use it are gone. icons stands
    // before files, which holds a pointer to it.
    QTemporaryDir folder;
    FastFileIconProvider icons;
    QFileSystemModel files;
    FileIgnoreProxy proxy{ folder.path() };
};

QWidget* fileTree(ThemeManager&)
{
    return new FileTree;
}

// Paints a small landscape in layers, so later rectangles cover earlier ones. The sky fills the
// whole image first, because a new QImage has undefined pixels. The ground starts at 140, and its
// lower part is covered again from 170. The trunk, 14 wide at 348, is centred at 355 under a crown
// that spans 330 to 380.
QImage descriptionPicture()
{
    QImage image(480, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor("#6fb3e8"));
    sky.setColorAt(1, QColor("#d8eefc"));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(0, 140, 480, 60), QColor("#5d9e3a"));
    painter.fillRect(QRect(0, 170, 480, 30), QColor("#7a5230"));
    painter.fillRect(QRect(330, 90, 50, 50), QColor("#4a7c2a"));
    painter.fillRect(QRect(348, 140, 14, 30), QColor("#6b4423"));
    return image;
}

// Loads fixed HTML and then puts a painted picture where the image belongs, so the shot does not
// wait for the network or depend on it.
QWidget* description(ThemeManager&)
{
    auto* view = new ProjectDescriptionPage({ .net = installedUiServices().net });
    view->setHtml("<h2>Better Skies</h2><p>Adds <b>clouds</b> that drift with the wind and a "
                  "<a href=\"https://example.org/wiki\">wiki</a> with every setting.</p>"
                  "<p><img src=\"https://example.org/sky.png\"></p>"
                  "<ul><li>Works with shaders</li><li>No configuration needed</li></ul>");
    // The picture goes straight into the document, as a download would put it.
    QTextDocument* doc = view->document();
    // Positions are collected first and formats changed afterwards, because changing a format
    // alters the fragments that the iterators walk over. The positions stay right, as a new format
    // does not change the length of the text.
    QList<int> images;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == QTextFormat::ImageObject)
                images << it.fragment().position();
        }
    }
    for (const int position : images) {
        QTextCursor cursor(doc);
        cursor.setPosition(position);
        // An image takes up one character in a QTextDocument, so selecting from position to
        // position + 1 covers exactly that image.
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        // Starts from the image's present format and adds one property, so what it already holds,
        // such as the image's source, is kept when the format is set back.
        QTextCharFormat format = cursor.charFormat();
        format.setProperty(VariableSizedImageObject::ImagePixelsProperty, descriptionPicture());
        cursor.setCharFormat(format);
    }
    view->resize(460, 400);
    return view;
}

QWidget* wizardPage(ThemeManager&)
{
    auto* wizard = new QWizard;
    // Without this QWizard chooses its style by platform, and the same shot would have another
    // frame on each.
    wizard->setWizardStyle(QWizard::ClassicStyle);
    wizard->addPage(new LoginWizardPage({ installedUiServices().signIn, installedUiServices().game }));
    wizard->resize(560, 420);
    return wizard;
}

// Turns a theme id into a single folder name: a slash in it would add a folder level, so a/b
// becomes a_b. The id is taken by value because replace changes the string in place.
QString fileName(QString id)
{
    return id.replace(QLatin1Char('/'), QLatin1Char('_'));
}

} // namespace

const QList<Shot>& shots()
{
    // Built on the first call; the makers inside run later, once for each pair of themes that run
    // visits. A name also becomes the file name of the picture, so two rows with one name would
    // overwrite each other's file.
    static const QList<Shot> list{
        { "buttons", buttons },
        { "icon-list", iconList },
        { "cat-fit", cat("fit") },
        { "cat-fill", cat("fill") },
        { "cat-strech", cat("strech") },
        { "log", log },

        { "container-settings", settingsContainer },
        { "container-instance", instanceContainer },
        { "log-view", colouredLog },
        { "tool-bar", toolBar },
        { "progress-rows", progressRows },
        { "editable-label", editableLabel },
        { "version-chooser", [](ThemeManager&) { return versionChooser(true); } },
        { "version-chooser-empty", [](ThemeManager&) { return versionChooser(false); } },
        { "multi-icon-rows", multiIconRows },
        { "file-tree", fileTree },
        { "description", description },
        { "wizard-account", wizardPage },

        // Dialogs and search-page widgets.
        { "progress-plain", DialogShots::progressPlain },
        { "progress-steps-abort", DialogShots::progressSteps },
        { "new-instance", DialogShots::newInstance },
        { "new-instance-curseforge", DialogShots::newInstanceCurseForge },
        { "copy-instance-ext", DialogShots::copyExt },
        { "copy-instance-btrfs-hard-links", DialogShots::copyBtrfsHardLinks },
        { "shortcut-server-account", DialogShots::shortcut },
        { "offline-name-valid", DialogShots::offlineNameValid },
        { "offline-name-invalid", DialogShots::offlineNameInvalid },
        { "offline-name-local-profile", DialogShots::offlineNameLocalProfile },
        { "filter-plain", DialogShots::filterPlain },
        { "filter-extended", DialogShots::filterExtended },
        { "filter-compact", DialogShots::filterCompact },
        { "result-cards", DialogShots::resultCards },
        { "update-offer", DialogShots::updateOffer },
        { "message-box", DialogShots::messageBox },
        // The instance grid.
        { "instance-grid", [](ThemeManager&) { return instanceGrid(true); } },
        { "instance-grid-empty", [](ThemeManager&) { return instanceGrid(false); } },
    };
    return list;
}

namespace {

// A fresh data folder and native settings folder with the settings, services
// and theme manager the widgets read; the data folder is the current folder
// while the session lives.
struct Session {
    // Comes first because store and icons below take their paths from it; it is also destroyed
    // last, so the folder outlives the objects that use files in it.
    QTemporaryDir data;
    QString previous = QDir::currentPath();
    INISettingsObject store{ data.filePath("quorvale.cfg") };
    // The built-in instance icons, as the application has them: the dialogs
    // that show an instance's icon draw it from here.
    IconList icons{ { QStringLiteral(":/icons/zentrik/scalable/instances/"), QStringLiteral(":/icons/zentrik/128x128/instances/") },
                    data.filePath("icons") };
    TestServices services;
    std::optional<InstanceServices::Scoped> installed;
    std::optional<ThemeManager> manager;
    std::optional<ThemeServices> themeServices;
    std::optional<ThemeServices::Scoped> themesInstalled;

    Session()
    {
        // The initialiser of previous has already noted the old folder by now. From here on
        // relative paths lead into the data folder, which writeFixtureTheme relies on.
        QDir::setCurrent(data.path());
        // The appearance store is the user's own: never touch the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, data.filePath("config"));
        store.registerSetting("IconTheme", QStringLiteral("dx_blue"));
        store.registerSetting("ApplicationTheme", QStringLiteral("dark"));
        store.registerSetting("BackgroundCat", QStringLiteral("kitteh"));
        store.registerSetting("CatOpacity", 100);
        store.registerSetting("CatFit", QStringLiteral("fit"));
        // The services get their store and icons before they are installed, because from then on
        // InstanceServices::get() may be asked for them, as settings() does.
        services.global = &store;
        services.iconList = &icons;
        installed.emplace(&services);
        writeFixtureTheme();
        // The manager is built on the store, the theme services on the manager, and the last line
        // installs those services. Each step takes a pointer to the one before, so the order
        // cannot be changed.
        manager.emplace(&store);
        themeServices.emplace(&*manager);
        themesInstalled.emplace(&*themeServices);
    }
    // Undoes the constructor from the end, so nothing is removed while something still points to
    // it. The old current folder is restored before the members are destroyed; otherwise data
    // would be deleting the folder the process stands in, which some platforms refuse.
    ~Session()
    {
        themesInstalled.reset();
        themeServices.reset();
        manager.reset();
        installed.reset();
        QDir::setCurrent(previous);
    }

    // Shows the widget as a window and writes its picture; false with error set on failure.
    bool photograph(QWidget* widget, const QString& name, const QString& file, QStringList& written, QString* error)
    {
        // Takes over the widget at once, so it is deleted on both ways out, and the caller must
        // not touch it after the call.
        std::unique_ptr<QWidget> owned(widget);
        widget->setWindowTitle(name);
        widget->show();
        // Widgets fit themselves on the next turns of the event loop.
        for (int turn = 0; turn < 3; ++turn) {
            // Posted events go first so that pending layout work is done, then the rest of the
            // queue runs. One turn can cause work for the next, hence three.
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        if (!widget->grab().save(file, "PNG")) {
            if (error)
                *error = "Could not write " + file;
            return false;
        }
        // Noted after the save has succeeded, so the list names only files that were written.
        // error may be null, in which case the return value alone tells of the failure.
        written << file;
        return true;
    }
};

} // namespace

// In these initialisers the names in parentheses are the parameters, not the members that share
// their names. Rows with two values, as in shots(), use the default that states has in its
// declaration.
Shot::Shot(QString name, std::function<QWidget*(ThemeManager&)> make, QList<State> states)
    : name(std::move(name)), make(std::move(make)), states(std::move(states))
{
}

namespace {

// What a wait of the current shot's own timed out on; empty when none did.
QString& shotWaitProblem()
{
    // Held inside a function so that it exists on first use. waitInShot fills it and settle in
    // forEachShot takes the text out again, so a problem is reported for one picture and does not
    // carry over to the next.
    static QString problem;
    return problem;
}

} // namespace

// For makers and states that have to wait for something: runs the event loop until ready returns
// true, for 60 seconds at most. It returns nothing, so the shot goes on after a timeout, and
// forEachShot ends the run when it finds the note. The first problem is kept, as later ones may
// just follow from it. With what as "the list", the note reads "the list did not happen".
void waitInShot(const std::function<bool()>& ready, const QString& what)
{
    // Generous: a loaded machine runs the gallery at a fraction of its speed.
    if (!QTest::qWaitFor(ready, 60000) && shotWaitProblem().isEmpty())
        shotWaitProblem() = what + QStringLiteral(" did not happen");
}

// Gives the pictures a list will produce. A shot without states yields its own name; one with
// states yields theirs and not its own, so a shot x with states x-open and x-closed gives two
// names, neither of them x.
QStringList pictureNames(const QList<Shot>& shots)
{
    QStringList names;
    for (const Shot& shot : shots) {
        if (shot.states.isEmpty())
            names << shot.name;
        for (const Shot::State& state : shot.states)
            names << state.name;
    }
    return names;
}

// Takes the pictures of shots() under pairs of widget and icon themes, as <widget theme>/<icon
// theme>/<shot>.png. It stops at the first picture that cannot be written and returns those
// already made. outDir is made absolute first, because Session changes the current folder and a
// relative path would then lead into its temporary data.
QStringList run(const QString& outDir, QString* error, Pairs pairs)
{
    const QString out = QDir(outDir).absolutePath();
    Meta::MetaEnvironment::Scoped offline(DialogShots::offlineMetadata());
    Session session;
    ThemeManager& manager = *session.manager;
    // Pages fade in when shown; the pictures are of what the fade ends on.
    QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);

    // The styles come from QStyleFactory and differ by platform, so the set of folders does too.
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
            // With 6 widget themes and 4 icon themes, EachWidgetTheme keeps the 6 pairs with
            // dx_blue and EachOtherIconTheme the 3 remaining icon themes under dark. The two share
            // no pair, and together they show each theme at least once. Any other value takes the
            // full 24.
            if (pairs == Pairs::EachWidgetTheme && iconTheme != "dx_blue")
                continue;
            if (pairs == Pairs::EachOtherIconTheme && (widgetTheme != "dark" || iconTheme == "dx_blue"))
                continue;
            manager.setIconTheme(iconTheme);
            const QString folder = out + "/" + fileName(widgetTheme) + "/" + fileName(iconTheme);
            QDir().mkpath(folder);
            for (const Shot& shot : shots()) {
                if (!session.photograph(shot.make(manager), shot.name, folder + "/" + shot.name + ".png", written, error))
                    return written;
            }
        }
    }
    return written;
}

// The number is a row of the combo box named preset in AppearanceStudio, so it has to follow that
// box if its rows move. The text goes into file names, and looks() uses it as well.
const QList<std::pair<int, QString>>& appearancePresets()
{
    // The studio's preset rows and the file names they are written under.
    static const QList<std::pair<int, QString>> presets{
        { 1, "midnight-pink" }, { 2, "monochrome" }, { 3, "electric-violet" }, { 4, "ice-blue" }
    };
    return presets;
}

// Writes two pictures for each preset, the studio window and an error box, so eight files for the
// four presets. outDir is made absolute before the Session moves the current folder.
QStringList runAppearance(const QString& outDir, QString* error)
{
    const QString out = QDir(outDir).absolutePath();
    QDir().mkpath(out);
    Session session;
    // As start-up does: stars on windows, then the theme over everything.
    static auto* ambient = new Quorvale::AmbientFilter(qApp);
    qApp->installEventFilter(ambient);
    Quorvale::Appearance::install();
    session.manager->setApplicationTheme("dark", false);

    QStringList written;
    for (const auto& [preset, slug] : appearancePresets()) {
        {
            // A first studio, not shown, turns the preset into colours, and these are applied
            // before the window for the picture is built. The block ends its life first, so there
            // is one studio at a time.
            Quorvale::Appearance::AppearanceStudio chooser({});
            chooser.findChild<QComboBox*>("preset")->setCurrentIndex(preset);
            Quorvale::Appearance::setTheme(chooser.working());
        }
        // The new studio must be set to the preset as well, so that its own controls show the
        // colours now in force.
        auto* studio = new Quorvale::Appearance::AppearanceStudio({});
        studio->findChild<QComboBox*>("preset")->setCurrentIndex(preset);
        if (!session.photograph(studio, "Appearance", out + "/studio-" + slug + ".png", written, error))
            return written;
        auto* box = new QMessageBox(QMessageBox::Critical, "Error",
                                    "Survival 1.21 could not start: no Java runtime was found.", QMessageBox::Ok);
        if (!session.photograph(box, "Error", out + "/message-box-" + slug + ".png", written, error))
            return written;
    }
    // The theme is process-wide, so the last preset would stay on for whatever runs next.
    Quorvale::Appearance::setTheme(Quorvale::Appearance::defaultTheme());
    return written;
}

// The small dialogs and widgets.
const QList<Shot>& widgetShots()
{
    using namespace WidgetShots;
    // Used by runWidgets, where a name becomes a file name in the folder of its theme; names
    // therefore have to differ within the list.
    static const QList<Shot> list{
        { "version-dialog-loaded", versionDialog },
        { "loader-dialog", loaderDialog },
        { "loader-dialog-conflict", loaderConflict },
        { "new-component-dialog", newComponentDialog },
        { "optional-mods-dialog", optionalModsDialog },
        { "untrusted-mods-dialog", untrustedModsDialog },
        { "scroll-message-box", scrollMessageBox },
        { "details-frame-mod", modDetails },
        { "check-combo-box-open", openCheckComboBox },
        { "custom-commands", customCommands },
        { "environment-variables", environmentVariables },
    };
    return list;
}

namespace {

// Builds each shot of list under each widget theme, with the fixtures and
// services of the small dialogs, shows it and hands it to act, then sets each
// of its states and hands it again; stops when act returns false. Only the
// pictures that wanted accepts are handed over (every one when it is empty).
void forEachShot(const QList<Shot>& list, const QStringList& widgetThemes,
                 const std::function<bool(const QString& theme, const QString& picture, QWidget* widget)>& act,
                 const std::function<bool(const QString& picture)>& wanted = {},
                 const std::function<void(const QString& theme, const Shot& shot, QWidget* widget)>& afterShot = {},
                 QString* error = nullptr)
{
    // Each picture is taken, and checked, once the window's content is in:
    // what a background read brings must not land after the picture or in
    // the middle of the checks. A window that never settles ends the run.
    const auto settle = [error](QWidget* widget, const QString& picture) {
        // Takes the note and clears it in one step. If a wait has already failed, the layout is
        // not tried and the earlier reason is reported, as in "filter did not settle: the list did
        // not happen".
        QString problem = std::exchange(shotWaitProblem(), QString());
        if (problem.isEmpty() && settleLayout(widget, &problem))
            return true;
        const QString text = picture + QStringLiteral(" did not settle: ") + problem;
        qWarning().noquote() << text;
        if (error)
            *error = text;
        return false;
    };
    // Noted before makeFixtures and restored at the end, after the fixtures are gone, so the
    // caller gets back the current folder it had.
    const QString previous = QDir::currentPath();
    auto fixtures = WidgetShots::makeFixtures();
    {
        // The block ends before fixtures.reset() below, so the theme manager, services and
        // settings are gone while the fixtures still exist. The settings file is placed in the
        // folder that is current once the fixtures are made.
        INISettingsObject store(QDir::current().absoluteFilePath("quorvale.cfg"));
        store.registerSetting("IconTheme", QStringLiteral("zentrik"));
        store.registerSetting("ApplicationTheme", QStringLiteral("dark"));
        store.registerSetting("BackgroundCat", QStringLiteral("kitteh"));
        store.registerSetting("CatOpacity", 100);
        store.registerSetting("CatFit", QStringLiteral("fit"));
        TestServices services;
        services.global = &store;
        InstanceServices::Scoped installed(&services);
        ThemeManager manager(InstanceServices::get()->settings());
        ThemeServices themeServices(&manager);
        ThemeServices::Scoped themesInstalled(&themeServices);
        manager.setIconTheme(QStringLiteral("zentrik"));

        bool going = true;
        for (const QString& widgetTheme : widgetThemes) {
            manager.setApplicationTheme(widgetTheme, false);
            for (const Shot& shot : list) {
                const auto want = [&wanted](const QString& picture) { return !wanted || wanted(picture); };
                // A shot with no wanted picture is not built at all, which saves the time of
                // showing it and waiting for it.
                const QStringList pictures = pictureNames({ shot });
                if (std::none_of(pictures.begin(), pictures.end(), want))
                    continue;
                std::unique_ptr<QWidget> widget(shot.make(manager));
                widget->show();
                // The window settles once before the first state is applied, so a state starts
                // from a complete window. For a shot with states this name is used just in the
                // message about a failure.
                going = settle(widget.get(), shot.name);
                // No filter is needed here: a shot without states has a single picture, and the
                // check above has already accepted it.
                if (going && shot.states.isEmpty())
                    going = act(widgetTheme, shot.name, widget.get());
                for (const Shot::State& state : shot.states) {
                    if (!going)
                        break;
                    // An unwanted state is skipped without being applied. A state must therefore
                    // set up what it shows by itself and not count on the one listed before it.
                    if (!want(state.name))
                        continue;
                    state.apply(widget.get());
                    // act is not called for a window that did not settle. A false from either side
                    // ends the remaining states, shots and themes.
                    going = settle(widget.get(), state.name) && act(widgetTheme, state.name, widget.get());
                }
                if (!going)
                    break;
                // Runs once after the last state, while the window still exists; it is deleted at
                // the end of this round.
                if (afterShot)
                    afterShot(widgetTheme, shot, widget.get());
            }
            if (!going)
                break;
        }
    }
    fixtures.reset();
    QDir::setCurrent(previous);
}

// Sets each look on the shown window of shot and hands every state of it to
// inspect, then sets the default colours again.
void cycleLooks(const Shot& shot, QWidget* window, const QList<Look>& looks, const InspectInLook& inspect)
{
    // With the eight looks of looks() and a shot of three states, inspect is called 24 times. The
    // states are applied again in each look, so the first one must also work right after the last.
    // The window is left in its last state.
    for (const Look& look : looks) {
        setLook(look);
        if (shot.states.isEmpty())
            inspect(look, shot.name, window);
        for (const Shot::State& state : shot.states) {
            state.apply(window);
            // A state may leave layout requests behind. They are delivered here, so that inspect
            // finds the parts in their final places.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            inspect(look, state.name, window);
        }
    }
    resetLook();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Writes <theme>/<picture>.png under outDir for the dark and bright themes,
// and hands each dark window to inspect after its picture, then in each look
// to inspectInLook.
QStringList runInBothThemes(const QList<Shot>& list, const QString& outDir, QString* error, const Inspect& inspect = {},
                            const QList<Look>& looks = {}, const InspectInLook& inspectInLook = {}, bool atMinimum = false)
{
    // Made absolute before forEachShot, whose fixtures may work in another current folder.
    const QString out = QDir(outDir).absolutePath();
    QStringList written;
    forEachShot(list, { QStringLiteral("dark"), QStringLiteral("bright") },
                [&](const QString& widgetTheme, const QString& picture, QWidget* widget) {
                    const QString folder = out + "/" + widgetTheme;
                    QDir().mkpath(folder);
                    const QString file = folder + "/" + picture + ".png";
                    if (!widget->grab().save(file, "PNG")) {
                        if (error)
                            *error = "Could not write " + file;
                        return false;
                    }
                    written << file;
                    // Bright windows are just photographed; the checks and the smaller size below
                    // are for dark ones.
                    if (widgetTheme != QLatin1String("dark"))
                        return true;
                    if (inspect)
                        inspect(picture, widget);
                    // A window (not a page or a menu shown alone) again at the
                    // smallest size a user can give it.
                    if (!atMinimum || (!qobject_cast<QDialog*>(widget) && !qobject_cast<QMainWindow*>(widget)))
                        return true;
                    // Kept so that the window can go back to it. When the smallest size equals it,
                    // a second picture would be the same as the first, so none is taken. A dialog
                    // shown at 560 by 420 that can shrink to 400 by 300 gives both name.png and
                    // name-minimum.png, and inspect sees it under both names.
                    const QSize shown = widget->size();
                    const QSize smallest = minimumWindowSize(widget);
                    if (smallest == shown)
                        return true;
                    widget->resize(smallest);
                    // Taken once the window has its size and its parts have
                    // re-flowed, as a user sees it.
                    if (QString problem; !settleLayout(widget, &problem)) {
                        if (error)
                            *error = picture + "-minimum did not settle: " + problem;
                        return false;
                    }
                    const QString small = folder + "/" + picture + "-minimum.png";
                    if (!widget->grab().save(small, "PNG")) {
                        if (error)
                            *error = "Could not write " + small;
                        return false;
                    }
                    written << small;
                    if (inspect)
                        inspect(picture + "-minimum", widget);
                    // The next state and the looks start from the same window, so it gets its
                    // usual size back and a new layout before it is handed on.
                    widget->resize(shown);
                    settleLayout(widget);
                    return true;
                },
                {},
                [&](const QString& widgetTheme, const Shot& shot, QWidget* widget) {
                    // A shot joins the looks when its everyLook is set and the caller passed both
                    // looks and a check. This happens after the last state, so changing colours
                    // cannot affect the dark pictures, which are taken by then.
                    if (inspectInLook && !looks.isEmpty() && shot.everyLook && widgetTheme == QLatin1String("dark"))
                        cycleLooks(shot, widget, looks, inspectInLook);
                },
                error);
    return written;
}

} // namespace

// Uses the defaults of runInBothThemes, so there are no checks, no looks and no pictures at the
// smallest size.
QStringList runWidgets(const QString& outDir, QString* error)
{
    return runInBothThemes(widgetShots(), outDir, error);
}

namespace {

QList<Area>& registeredAreas()
{
    // A static inside a function exists from its first use. Registrars in other source files run
    // before main in no fixed order, and a plain global list might not be constructed yet when the
    // first of them appends to it.
    static QList<Area> list;
    return list;
}

} // namespace

const QList<Area>& areas()
{
    // Registration order depends on how the program was put together, so the list is sorted by
    // name on each call. This sorts the shared list itself, and the returned reference sees areas
    // added later.
    auto& list = registeredAreas();
    std::sort(list.begin(), list.end(), [](const Area& a, const Area& b) { return a.name < b.name; });
    return list;
}

// Stores the function without calling it, since it runs during static initialisation, when there
// is no QApplication to build widgets with. runArea, inspectArea and inspectInLooks call it when
// they need the shots.
AreaRegistrar::AreaRegistrar(const QString& name, std::function<QList<Shot>()> shots)
{
    registeredAreas().append({ name, std::move(shots) });
}

// Takes an area's pictures in both themes, with the smallest size switched on for dialogs and main
// windows. The checks run on the dark windows, and the looks come after the states of a shot.
QStringList runArea(const Area& area, const QString& outDir, QString* error, const Inspect& inspect,
                    const QList<Look>& looks, const InspectInLook& inspectInLook)
{
    return runInBothThemes(area.shots(), outDir, error, inspect, looks, inspectInLook, true);
}

// Reads the colours of each preset from an AppearanceStudio on the first call and keeps them, so a
// QApplication must exist by then. Two contrasts and four presets make eight looks, the four of
// normal contrast first.
QList<Look> looks()
{
    // The studio makes each preset's colours once.
    static const QList<Look> list = [] {
        QList<Look> made;
        for (const bool high : { false, true }) {
            for (const auto& [preset, slug] : appearancePresets()) {
                Quorvale::Appearance::AppearanceStudio chooser({});
                chooser.findChild<QComboBox*>(QStringLiteral("preset"))->setCurrentIndex(preset);
                // The chooser knows nothing of high: both looks of a preset start from its working
                // theme, and the flag stored beside it is what setLook later writes to the
                // settings.
                made.append({ preset, slug, high, chooser.working() });
            }
        }
        return made;
    }();
    return list;
}

// The contrast flag is stored before setTheme, so it is in place when the colours are applied.
// Both the flag and the theme outlast the call, and resetLook has to follow once the last look is
// done.
void setLook(const Look& look)
{
    QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue(QStringLiteral("highContrast"), look.highContrast);
    Quorvale::Appearance::setTheme(look.theme);
    // Only the layouts: a full turn of the event loop would deliver the
    // pages' background fetches, which may answer with a box of their own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Removes the key and does not write false, so the settings end up as if no look had been set.
// Layout requests are left to the caller, as cycleLooks does after this call.
void resetLook()
{
    QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).remove(QStringLiteral("highContrast"));
    Quorvale::Appearance::setTheme(Quorvale::Appearance::defaultTheme());
}

// Shows one shot of an area in the dark theme and takes it through the chosen looks without
// writing pictures. If no shot has the name, the list stays empty and inspect is not called.
void inspectInLooks(const Area& area, const QString& shotName, const QList<Look>& chosen,
                    const std::function<void(const Look&, const QString&, QWidget*)>& inspect)
{
    QList<Shot> shot;
    for (const Shot& candidate : area.shots()) {
        if (candidate.name == shotName)
            shot << candidate;
    }
    forEachShot(shot, { QStringLiteral("dark") }, [&](const QString&, const QString&, QWidget* window) {
        // cycleLooks goes through the states itself, so one call covers the shot.
        cycleLooks(shot.first(), window, chosen, inspect);
        // False ends the run after the first picture: the remaining states have been inspected
        // already, and going on would repeat the whole cycle for each of them.
        return false;
    });
}

// Inspects the named pictures of an area in the dark theme and writes no files. Names are those
// from pictureNames, so a shot with states is chosen by the names of its states. An empty list
// matches nothing, unlike a missing filter in forEachShot, which lets each picture through.
void inspectArea(const Area& area, const QStringList& pictures, const Inspect& inspect)
{
    forEachShot(
        area.shots(), { QStringLiteral("dark") },
        [&](const QString&, const QString& picture, QWidget* widget) {
            inspect(picture, widget);
            return true;
        },
        [&pictures](const QString& picture) { return pictures.contains(picture); });
}

} // namespace Gallery
