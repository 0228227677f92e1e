/*
 * Collects the built-in and user themes, icon themes and cat packs into three maps keyed by id,
 * and applies the ones named in the settings. The constructor records the system style and palette
 * first, then fills the maps; refresh() empties and refills them without applying anything.
 * Applying runs from applyCurrentlySelectedTheme through setIconTheme to setApplicationTheme. Both
 * of these end in useRecolouredCopy, which keeps at most one recoloured icon folder at the front
 * of the icon search path. Built-ins are added before user folders, and the first entry with an id
 * wins.
 */
#include "ui/themes/ThemeManager.h"

#include "core/settings/SettingsObject.h"
#include "ui/themes/BrightTheme.h"
#include "ui/themes/CustomTheme.h"
#include "ui/themes/DarkTheme.h"
#include "ui/themes/IconRecolour.h"
#include "ui/themes/SystemTheme.h"
#include "ui/themes/ThemeFiles.h"
#include "appearance/Appearance.h"

#include <QApplication>
#include <QDebug>
#include <QDirIterator>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Each name is both the theme's id and its folder under ":/icons".
const char* const builtinIconThemes[] = { "dx_colored", "dx_light", "dx_dark", "dx_blue",   "breeze_light",
                                          "breeze_dark", "flat",     "flat_white", "zentrik" };

// Regular files only: a FIFO or device named like a picture is never opened.
QFileInfoList imagesIn(const QDir& folder, const QStringList& filters)
{
    QFileInfoList result;
    const QFileInfoList entries = folder.entryInfoList(filters, QDir::Files, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile())
            result << entry;
    }
    return result;
}

// Lists the objects behind a map of owning pointers, in id order. The map keeps ownership, so the
// list is good only until its entries are erased.
template <class Map>
auto pointers(Map& map)
{
    QList<std::remove_reference_t<decltype(*map.begin()->second)>*> list;
    for (auto& [id, value] : map)
        list << &*value;
    return list;
}

} // namespace

// The order matters: the default style and palette must be recorded before initializeWidgets,
// which hands them to the system themes.
ThemeManager::ThemeManager(SettingsObject* settings) : m_settings(settings)
{
    // Taken before any theme is chosen here, so an icon missing from the chosen theme can still
    // come from the one the desktop had set.
    QIcon::setFallbackThemeName(QIcon::themeName());
    QStringList paths = QIcon::themeSearchPaths();
    // Removed and then put back at the front, so ":/icons" is searched first and listed once. The
    // user's icon folder follows, then the system paths.
    paths.removeOne(QStringLiteral(":/icons"));
    QIcon::setThemeSearchPaths(QStringList{ QStringLiteral(":/icons"), m_iconThemeFolder.path() } + paths);

    qDebug() << "[Theme]" << "Determining System Widget Theme...";
    // Read while the application still has its starting style. applyCurrentlySelectedTheme later
    // uses this name as the theme id when none is saved.
    m_defaultStyle = QApplication::style()->objectName();
    qDebug() << "[Theme]" << "System theme seems to be:" << m_defaultStyle;
    m_defaultPalette = QApplication::palette();

    initializeIcons();
    initializeWidgets();
    initializeCatPacks();
}

// The maps free the themes and packs they own, and the temporary folder removes the recoloured
// icons. The settings object is only borrowed.
ThemeManager::~ThemeManager() = default;

// The id is read before the theme is moved away. A duplicate is dropped and destroyed on return,
// and its id is still returned, so the result doesn't tell whether the theme was added.
QString ThemeManager::addTheme(std::unique_ptr<ITheme> theme)
{
    const QString id = theme->id();
    if (m_themes.contains(id))
        qWarning().noquote() << "[Theme]" << QStringLiteral("Theme(%1) not added to prevent id duplication").arg(id);
    else
        m_themes.emplace(id, std::move(theme));
    return id;
}

// Follows the same rule as addTheme, but the map holds the icon theme by value.
QString ThemeManager::addIconTheme(IconTheme theme)
{
    const QString id = theme.id;
    if (m_icons.contains(id))
        qWarning().noquote() << "[Theme]" << QStringLiteral("IconTheme(%1) not added to prevent id duplication").arg(id);
    else
        m_icons.emplace(id, std::move(theme));
    return id;
}

QString ThemeManager::addCatPack(std::unique_ptr<CatPack> catPack)
{
    const QString id = catPack->id();
    if (m_catPacks.contains(id))
        qWarning().noquote() << "[Theme]" << QStringLiteral("CatPack(%1) not added to prevent id duplication").arg(id);
    else
        m_catPacks.emplace(id, std::move(catPack));
    return id;
}

// Built-ins go in first, so a user folder named "flat" loses to the built-in "flat" when that one
// loaded.
void ThemeManager::initializeIcons()
{
    qDebug() << "[Theme]" << "<> Initializing Icon Themes";
    for (const char* builtin : builtinIconThemes) {
        const QString id = QString::fromLatin1(builtin);
        IconTheme theme{ id, QStringLiteral(":/icons/%1").arg(id), QString() };
        if (theme.load()) {
            addIconTheme(theme);
            qDebug() << "[Theme]" << "Loaded Built-In Icon Theme" << id;
        } else {
            qWarning() << "[Theme]" << "Couldn't load built-in icon theme" << id;
        }
    }
    // mkpath(".") creates the folder itself along with missing parents, and succeeds when it
    // already exists. A failure is only logged; the listing below then finds nothing.
    if (!m_iconThemeFolder.mkpath(QStringLiteral(".")))
        qWarning() << "[Theme]" << "Couldn't create icon theme folder";
    qDebug() << "[Theme]" << "Icon Theme Folder Path:" << m_iconThemeFolder.absolutePath();

    const QFileInfoList folders = m_iconThemeFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& folder : folders) {
        // The folder's name becomes the id, which setIconTheme later passes to Qt as the theme
        // name. The folder's contents are not vetted here but when the theme is selected.
        IconTheme theme{ folder.fileName(), m_iconThemeFolder.filePath(folder.fileName()), QString() };
        if (!theme.load())
            continue;
        addIconTheme(theme);
        qDebug() << "[Theme]" << "Loaded Custom Icon Theme from" << theme.path;
    }
    qDebug() << "[Theme]" << "<> Icon themes initialized.";
}

// The dark theme has to be added before the user folders are read, as every custom theme receives
// it as its base.
void ThemeManager::initializeWidgets()
{
    qDebug() << "[Theme]" << "<> Initializing Widget Themes";
    QString id = addTheme(std::make_unique<SystemTheme>(m_defaultStyle, m_defaultPalette, true));
    qDebug() << "[Theme]" << "Loading Built-in Theme:" << id;
    const QString baseThemeId = addTheme(std::make_unique<DarkTheme>());
    qDebug() << "[Theme]" << "Loading Built-in Theme:" << baseThemeId;
    id = addTheme(std::make_unique<BrightTheme>());
    qDebug() << "[Theme]" << "Loading Built-in Theme:" << id;

    qDebug() << "[Theme]" << "<> Initializing System Widget Themes";
    // Every style Qt offers becomes a theme of its own, with the palette recorded at startup.
    for (const QString& key : QStyleFactory::keys()) {
        id = addTheme(std::make_unique<SystemTheme>(key, m_defaultPalette, false));
        qDebug() << "[Theme]" << "Loading System Theme:" << id;
    }

    if (!m_applicationThemeFolder.mkpath(QStringLiteral(".")))
        qWarning() << "[Theme]" << "Couldn't create theme folder";
    qDebug() << "[Theme]" << "Theme Folder Path:" << m_applicationThemeFolder.absolutePath();

    // at() relies on the addTheme call above having left an entry under this id. The pointer is
    // borrowed from m_themes, so the custom themes must not outlive that entry.
    ITheme* baseTheme = m_themes.at(baseThemeId).get();
    const QFileInfoList folders = m_applicationThemeFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& folder : folders) {
        const QDir dir(folder.filePath());
        const QFileInfo manifest(dir.filePath(QStringLiteral("theme.json")));
        // A theme.json claims the folder: style sheets beside it do not become themes of their
        // own.
        if (manifest.exists()) {
            qDebug() << "[Theme]" << "Loading JSON Theme from:" << manifest.absoluteFilePath();
            addTheme(std::make_unique<CustomTheme>(baseTheme, manifest, true));
            continue;
        }
        // Without a manifest each sheet is offered as a separate theme, so a folder with two .qss
        // files and one .css file leads to three addTheme calls.
        const QFileInfoList sheets = dir.entryInfoList({ QStringLiteral("*.qss"), QStringLiteral("*.css") }, QDir::Files,
                                                       QDir::NoSort);
        for (const QFileInfo& sheet : sheets) {
            if (!sheet.isFile())
                continue;
            qDebug() << "[Theme]" << "Loading QSS Theme from:" << sheet.absoluteFilePath();
            addTheme(std::make_unique<CustomTheme>(baseTheme, sheet, false));
        }
    }
    qDebug() << "[Theme]" << "<> Widget themes initialized.";
}

// Adds built-ins, then loose pictures in the top folder, then subfolders. On an id clash the
// earlier source wins.
void ThemeManager::initializeCatPacks()
{
    const std::pair<const char*, QString> builtins[] = {
        { "kitteh", QObject::tr("Background Cat (from Zentrik)") },
        { "fennel", QObject::tr("Fennel ID 11 (drawn by %1)").arg(QStringLiteral("Quorvale contributors")) },
        { "fennel-flat", QObject::tr("Fennel ID 11 (flat edition, drawn by %1)").arg(QStringLiteral("Quorvale contributors")) },
        { "bramble", QObject::tr("Bramble (drawn by %1)").arg(QStringLiteral("Quorvale contributors")) },
    };
    for (const auto& [id, title] : builtins)
        addCatPack(std::make_unique<BasicCatPack>(QString::fromLatin1(id), title));

    if (!m_catPacksFolder.mkpath(QStringLiteral(".")))
        qWarning() << "[Theme]" << "Couldn't create catpacks folder";
    qDebug() << "[Theme]" << "CatPacks Folder Path:" << m_catPacksFolder.absolutePath();

    const QStringList filters = ThemeFiles::imageNameFilters();
    // Shared by the top folder and by each subfolder without a manifest; every picture becomes a
    // pack of its own.
    auto addLooseImages = [&](const QDir& folder) {
        for (const QFileInfo& image : imagesIn(folder, filters)) {
            qDebug() << "[Theme]" << "Loading CatPack from:" << image.absoluteFilePath();
            addCatPack(std::make_unique<FileCatPack>(image));
        }
    };
    addLooseImages(m_catPacksFolder);

    const QFileInfoList folders = m_catPacksFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& folder : folders) {
        const QDir dir(folder.filePath());
        const QFileInfo manifest(dir.filePath(QStringLiteral("catpack.json")));
        // A folder with a manifest yields that one pack or none. If loading fails, its pictures
        // are not picked up as loose ones, because the loop moves on either way.
        if (manifest.isFile()) {
            qDebug() << "[Theme]" << "Loading background manifest from:" << manifest.absoluteFilePath();
            auto pack = JsonCatPack::fromManifest(manifest);
            if (pack)
                addCatPack(std::move(*pack));
            else
                qWarning() << "[Theme]" << "Couldn't load catpack json:" << pack.error();
            continue;
        }
        addLooseImages(dir);
    }
}

bool ThemeManager::isValidApplicationTheme(const QString& id)
{
    return !id.isEmpty() && m_themes.contains(id);
}

bool ThemeManager::isValidIconTheme(const QString& id)
{
    return !id.isEmpty() && m_icons.contains(id);
}

// The pointers belong to the manager and dangle after the next refresh(). Fetch them again rather
// than keeping them.
QList<ITheme*> ThemeManager::getValidApplicationThemes()
{
    return pointers(m_themes);
}

// Doesn't use pointers(), which dereferences each map value; here the values are the icon themes
// themselves. The pointers have the same short life as those of the widget themes.
QList<IconTheme*> ThemeManager::getValidIconThemes()
{
    QList<IconTheme*> list;
    for (auto& [id, theme] : m_icons)
        list << &theme;
    return list;
}

QList<CatPack*> ThemeManager::getValidCatPacks()
{
    return pointers(m_catPacks);
}

QDir ThemeManager::getIconThemesFolder()
{
    return m_iconThemeFolder;
}

QDir ThemeManager::getApplicationThemesFolder()
{
    return m_applicationThemeFolder;
}

QDir ThemeManager::getCatPacksFolder()
{
    return m_catPacksFolder;
}

// An unknown or refused theme leaves the current icon theme and search path as they were.
void ThemeManager::setIconTheme(const QString& name)
{
    const auto found = m_icons.find(name);
    if (found == m_icons.end()) {
        qWarning() << "[Theme]" << "Tried to set invalid icon theme:" << name;
        return;
    }
    // A user folder is checked on selection, as its files may have changed.
    if (!found->second.path.startsWith(QLatin1String(":/"))) {
        const auto checked = ThemeFiles::checkIconThemeFolder(found->second.path);
        if (!checked) {
            qWarning() << "[Theme]" << "Refused icon theme" << name << ":" << checked.error();
            return;
        }
    }
    // Comes before the name change, so the first lookups under the new name already find the
    // recoloured copy ahead of the original.
    useRecolouredCopy(found->second);
    QIcon::setThemeName(name);
}

// An empty m_recolouredRoot means no copy is in use. The old copy is always dropped first, both
// from the path and from disk, even when the new theme turns out to need none.
void ThemeManager::useRecolouredCopy(const IconTheme& theme)
{
    QStringList paths = QIcon::themeSearchPaths();
    if (!m_recolouredRoot.isEmpty()) {
        paths.removeAll(m_recolouredRoot);
        QDir(m_recolouredRoot).removeRecursively();
        m_recolouredRoot.clear();
    }
    // Without a usable temporary folder the theme is simply shown in its own colours.
    if (m_recolouredIcons.isValid()) {
        // A fresh folder each time: the icon loader keeps what it found in a
        // folder it has seen.
        const QString root = m_recolouredIcons.filePath(QString::number(++m_recolourings));
        // The root joins the search path only when a copy was written. The counter has gone up
        // either way, so a folder name is not used twice: "1", then "2".
        if (IconRecolour::writeCopy(theme, Quorvale::Appearance::color(QStringLiteral("text")),
                                    Quorvale::Appearance::color(QStringLiteral("background")), root)) {
            m_recolouredRoot = root;
            paths.prepend(root);
        }
    }
    // Set even when no copy was made, since taking the old one off has to reach Qt too.
    QIcon::setThemeSearchPaths(paths);
}

// The steps build on each other: the theme is applied, the look is laid over the application, and
// only then are the icons recoloured, because that reads the look's colours. An unknown id changes
// nothing.
void ThemeManager::setApplicationTheme(const QString& id, bool initial)
{
    const auto found = m_themes.find(id);
    if (found == m_themes.end()) {
        qWarning() << "[Theme]" << "Tried to set invalid theme:" << id;
        return;
    }
    ITheme* theme = found->second.get();
    qDebug() << "[Theme]" << "applying theme" << theme->name();
    theme->apply(initial);
    Quorvale::Appearance::applyToApplication();
    m_logColors = theme->logColorScheme();
    // The look's text colour may have changed under a recoloured icon theme.
    const auto icons = m_icons.find(QIcon::themeName());
    // The current icon theme may be one the desktop set, which is not in m_icons; it is then left
    // alone.
    if (icons != m_icons.end())
        useRecolouredCopy(icons->second);
}

// Gives an empty string when there are no settings, which callers treat like a choice that was
// never made.
QString ThemeManager::settingText(const char* id) const
{
    return m_settings ? m_settings->get(QString::fromLatin1(id)).toString() : QString();
}

// Icons go first, and setApplicationTheme then recolours them again if needed, so they end up
// matching the new look and not the previous one.
void ThemeManager::applyCurrentlySelectedTheme(bool initial)
{
    setIconTheme(settingText("IconTheme"));
    qDebug() << "[Theme]" << "<> Icon theme set.";
    QString id = settingText("ApplicationTheme");
    if (id.isEmpty())
        id = m_defaultStyle;
    setApplicationTheme(id, initial);
    qDebug() << "[Theme]" << "<> Application theme set.";
}

// An empty catName means the saved choice. An id that isn't known falls back to the first pack in
// id order, so callers get a picture path instead of an error.
QString ThemeManager::getCatPack(const QString& catName)
{
    const QString name = catName.isEmpty() ? settingText("BackgroundCat") : catName;
    const auto found = m_catPacks.find(name);
    if (found != m_catPacks.end()) {
        qDebug() << "[Theme]" << "applying catpack" << found->second->id();
        return found->second->path();
    }
    qWarning() << "[Theme]" << "Tried to get invalid catPack:" << name;
    return m_catPacks.begin()->second->path();
}

// Destroys every theme and pack, so pointers handed out earlier become invalid. The log colours
// are a copy and survive. To show changed files, a theme has to be applied again afterwards.
void ThemeManager::refresh()
{
    m_themes.clear();
    m_icons.clear();
    m_catPacks.clear();
    initializeIcons();
    initializeWidgets();
    initializeCatPacks();
}
