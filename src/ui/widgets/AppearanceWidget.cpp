/*
 * Builds the appearance page and ties its controls to the settings and the theme manager. Form
 * creates the widgets; the constructor then loads the saved values, fills the lists and draws the
 * previews, and only after that connects the change handlers, so loading doesn't count as a user's
 * choice. Picking a theme, icon set or cat pack is saved at once, while fonts and cat options are
 * written by applySettings. Simple mode shows only the theme and icon choices with the icon
 * preview. Settings and manager are fetched through m_services on each use and may be null.
 */
#include "ui/widgets/AppearanceWidget.h"

#include "buildconfig/BuildConfig.h"
#include "core/Clock.h"
#include "core/settings/SettingsObject.h"
#include "ui/SettingsServices.h"
#include "ui/themes/CatPack.h"
#include "ui/themes/ITheme.h"
#include "ui/themes/IconTheme.h"
#include "ui/themes/ThemeManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontComboBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

// Holds plain pointers to the page's widgets. Qt's parent chain owns the widgets; this struct
// frees none of them.
struct AppearanceWidget::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* themingBox = nullptr;
    QLabel* widgetStyleLabel = nullptr;
    QComboBox* widgetStyleComboBox = nullptr;
    QPushButton* widgetStyleFolder = nullptr;
    QLabel* iconsLabel = nullptr;
    QComboBox* iconsComboBox = nullptr;
    QPushButton* iconsFolder = nullptr;
    QLabel* catPackLabel = nullptr;
    QComboBox* catPackComboBox = nullptr;
    QPushButton* catPackFolder = nullptr;
    QPushButton* reloadThemesButton = nullptr;
    QGroupBox* settingsBox = nullptr;
    QLabel* label = nullptr;
    QFontComboBox* consoleFont = nullptr;
    QSpinBox* fontSizeBox = nullptr;
    QCheckBox* enableCatCheckBox = nullptr;
    QGroupBox* catSettingsBox = nullptr;
    QLabel* catOpacityLabel = nullptr;
    QSlider* catOpacitySlider = nullptr;
    // Captions for the two ends of the opacity slider: label_4 at the left for 0, label_5 at the
    // right for 100.
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* catFitLabel = nullptr;
    QComboBox* catFitComboBox = nullptr;
    QGroupBox* previewBox = nullptr;
    QPushButton* catPreview = nullptr;
    QList<QPushButton*> icons;
    QTextBrowser* consolePreview = nullptr;

    void setup(QWidget* w);
    void setupPreview(QWidget* w);
    void retranslate();
};

namespace {
// Returns the object it was given with its own type, so a widget can be made, named and stored in
// one expression.
template <class T>
T* appearanceWidgetNamed(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Looked up in the current icon theme by setupPreview, which makes one button for each in this
// order.
const char* const previewIcons[] = { "new", "centralmods", "viewfolder", "launch", "copy",
                                     "export", "delete", "about", "settings", "cat" };
}  // namespace

// Must run once, before anything else uses the form. The preview is built before the tab order,
// which ends in it, and the texts come last, as they touch widgets from all the boxes.
void AppearanceWidget::Form::setup(QWidget* w)
{
    w->setObjectName(QStringLiteral("AppearanceWidget"));
    w->setMinimumWidth(300);
    verticalLayout = appearanceWidgetNamed(new QVBoxLayout(w), "verticalLayout");

    themingBox = appearanceWidgetNamed(new QGroupBox(w), "themingBox");
    auto* grid = new QGridLayout(themingBox);
    widgetStyleLabel = appearanceWidgetNamed(new QLabel(themingBox), "widgetStyleLabel");
    widgetStyleComboBox = appearanceWidgetNamed(new QComboBox(themingBox), "widgetStyleComboBox");
    widgetStyleComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // StrongFocus takes Tab and clicks but not the wheel, so rolling over the box while scrolling
    // doesn't give it the focus.
    widgetStyleComboBox->setFocusPolicy(Qt::StrongFocus);
    widgetStyleFolder = appearanceWidgetNamed(new QPushButton(themingBox), "widgetStyleFolder");
    iconsLabel = appearanceWidgetNamed(new QLabel(themingBox), "iconsLabel");
    iconsComboBox = appearanceWidgetNamed(new QComboBox(themingBox), "iconsComboBox");
    iconsComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    iconsComboBox->setFocusPolicy(Qt::StrongFocus);
    iconsFolder = appearanceWidgetNamed(new QPushButton(themingBox), "iconsFolder");
    catPackLabel = appearanceWidgetNamed(new QLabel(themingBox), "catPackLabel");
    catPackComboBox = appearanceWidgetNamed(new QComboBox(themingBox), "catPackComboBox");
    catPackFolder = appearanceWidgetNamed(new QPushButton(themingBox), "catPackFolder");
    reloadThemesButton = appearanceWidgetNamed(new QPushButton(themingBox), "reloadThemesButton");
    reloadThemesButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // A label's shortcut letter moves the focus to its buddy, so the "&" in a text such as
    // "&Icons:" works only with these links.
    widgetStyleLabel->setBuddy(widgetStyleComboBox);
    iconsLabel->setBuddy(iconsComboBox);
    catPackLabel->setBuddy(catPackComboBox);
    grid->addWidget(widgetStyleLabel, 0, 0);
    grid->addWidget(widgetStyleComboBox, 0, 2);
    grid->addWidget(widgetStyleFolder, 0, 3);
    grid->addWidget(iconsLabel, 1, 0);
    grid->addWidget(iconsComboBox, 1, 2);
    grid->addWidget(iconsFolder, 1, 3);
    grid->addWidget(catPackLabel, 2, 0);
    grid->addWidget(catPackComboBox, 2, 2);
    grid->addWidget(catPackFolder, 2, 3);
    grid->addWidget(reloadThemesButton, 3, 2, Qt::AlignLeft);
    verticalLayout->addWidget(themingBox);

    settingsBox = appearanceWidgetNamed(new QGroupBox(w), "settingsBox");
    auto* settingsLayout = new QVBoxLayout(settingsBox);
    auto* fontRow = new QHBoxLayout;
    label = appearanceWidgetNamed(new QLabel(settingsBox), "label");
    consoleFont = appearanceWidgetNamed(new QFontComboBox(settingsBox), "consoleFont");
    consoleFont->setFontFilters(QFontComboBox::AllFonts);
    fontSizeBox = appearanceWidgetNamed(new QSpinBox(settingsBox), "fontSizeBox");
    // The range also guards loaded values: the box turns a stored size of 20 into 16 and one of 2
    // into 5.
    fontSizeBox->setRange(5, 16);
    // The label beside it is the buddy of the font box, so this one needs a name of its own for
    // screen readers.
    fontSizeBox->setAccessibleName(QCoreApplication::translate("AppearanceWidget", "Console font size"));
    // The same fallback that loadSettings uses. It stays in place when there are no settings to
    // load.
    fontSizeBox->setValue(11);
    label->setBuddy(consoleFont);
    fontRow->addWidget(label);
    fontRow->addWidget(consoleFont);
    fontRow->addWidget(fontSizeBox);
    fontRow->addStretch();
    settingsLayout->addLayout(fontRow);
    enableCatCheckBox = appearanceWidgetNamed(new QCheckBox(settingsBox), "enableCatCheckBox");
    // Starts checked to match the cat box below, which starts enabled. Loading a stored "off" then
    // counts as a change and disables that box.
    enableCatCheckBox->setChecked(true);
    settingsLayout->addWidget(enableCatCheckBox);
    catSettingsBox = appearanceWidgetNamed(new QGroupBox(settingsBox), "catSettingsBox");
    auto* catGrid = new QGridLayout(catSettingsBox);
    catOpacityLabel = appearanceWidgetNamed(new QLabel(catSettingsBox), "catOpacityLabel");
    // Groups the slider with its two end captions in one grid cell, so the width limit holds for
    // all three and the captions stay under the ends.
    auto* sliderBox = new QWidget(catSettingsBox);
    sliderBox->setMaximumWidth(300);
    auto* sliderGrid = new QGridLayout(sliderBox);
    sliderGrid->setContentsMargins(0, 0, 0, 0);
    catOpacitySlider = appearanceWidgetNamed(new QSlider(Qt::Horizontal, sliderBox), "catOpacitySlider");
    // Whole percent; updateCatPreview divides by 100 to get an opacity from 0.0 to 1.0.
    catOpacitySlider->setRange(0, 100);
    // Long enough to set a share with some care: at its size hint it was
    // barely wider than the two end labels. Its box still holds it to 300.
    catOpacitySlider->setMinimumWidth(qMin(300, 30 * catOpacitySlider->fontMetrics().horizontalAdvance(QLatin1Char('x'))));
    catOpacitySlider->setAccessibleName(QCoreApplication::translate("AppearanceWidget", "Cat opacity"));
    label_4 = appearanceWidgetNamed(new QLabel(sliderBox), "label_4");
    label_5 = appearanceWidgetNamed(new QLabel(sliderBox), "label_5");
    // Disabled only to draw the captions faintly; they take no input.
    label_4->setEnabled(false);
    label_5->setEnabled(false);
    sliderGrid->addWidget(catOpacitySlider, 0, 0, 1, 2);
    sliderGrid->addWidget(label_4, 1, 0, Qt::AlignLeft);
    sliderGrid->addWidget(label_5, 1, 1, Qt::AlignRight);
    catOpacityLabel->setBuddy(catOpacitySlider);
    catFitLabel = appearanceWidgetNamed(new QLabel(catSettingsBox), "catFitLabel");
    catFitComboBox = appearanceWidgetNamed(new QComboBox(catSettingsBox), "catFitComboBox");
    // Three empty places, because retranslate() only renames existing items. Their order is fixed:
    // loadSettings and applySettings use 0 for fit, 1 for fill and 2 for stretch.
    catFitComboBox->addItems({ QString(), QString(), QString() });
    catFitComboBox->setCurrentIndex(0);
    catFitLabel->setBuddy(catFitComboBox);
    catGrid->addWidget(catOpacityLabel, 0, 0);
    catGrid->addWidget(sliderBox, 0, 1);
    catGrid->addWidget(catFitLabel, 1, 0);
    catGrid->addWidget(catFitComboBox, 1, 1, Qt::AlignLeft);
    // The empty third column takes the spare width, which keeps the controls next to their labels.
    catGrid->setColumnStretch(2, 1);
    settingsLayout->addWidget(catSettingsBox);
    verticalLayout->addWidget(settingsBox);

    // Has to come before the tab order, whose last link needs consolePreview to exist.
    setupPreview(w);

    // Each call puts its second widget right after its first, so the calls must run in this order
    // to form one chain from top to bottom. A new control needs a link here on both sides.
    QWidget::setTabOrder(widgetStyleComboBox, widgetStyleFolder);
    QWidget::setTabOrder(widgetStyleFolder, iconsComboBox);
    QWidget::setTabOrder(iconsComboBox, iconsFolder);
    QWidget::setTabOrder(iconsFolder, catPackComboBox);
    QWidget::setTabOrder(catPackComboBox, catPackFolder);
    QWidget::setTabOrder(catPackFolder, reloadThemesButton);
    QWidget::setTabOrder(reloadThemesButton, consoleFont);
    QWidget::setTabOrder(consoleFont, fontSizeBox);
    QWidget::setTabOrder(fontSizeBox, enableCatCheckBox);
    QWidget::setTabOrder(enableCatCheckBox, catOpacitySlider);
    QWidget::setTabOrder(catOpacitySlider, catFitComboBox);
    QWidget::setTabOrder(catFitComboBox, consolePreview);

    retranslate();
}

// The preview of the cat, the icons and the console font.
void AppearanceWidget::Form::setupPreview(QWidget* w)
{
    previewBox = appearanceWidgetNamed(new QGroupBox(w), "previewBox");
    auto* previewLayout = new QHBoxLayout(previewBox);
    catPreview = appearanceWidgetNamed(new QPushButton(previewBox), "catPreview");
    // A flat button serves as a picture frame. It takes no focus, so Tab passes over it.
    catPreview->setFlat(true);
    catPreview->setFocusPolicy(Qt::NoFocus);
    // Shows what the settings do; the keyboard works the settings themselves.
    catPreview->setProperty("quorvalePreview", true);
    catPreview->setIconSize(QSize(64, 128));
    catPreview->setFixedWidth(80);
    previewLayout->addWidget(catPreview);
    auto* right = new QVBoxLayout;
    auto* iconRow = new QHBoxLayout;
    // Counts from 1, so the ten buttons are named "icon1" to "icon10"; "new" is the first and
    // "cat" the last.
    int n = 1;
    for (const char* name : previewIcons) {
        auto* button = new QPushButton(previewBox);
        button->setObjectName(QStringLiteral("icon%1").arg(n++));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("quorvalePreview", true);
        button->setIcon(QIcon::fromTheme(QLatin1String(name)));
        // The buttons show no text, so the icon's name is what a screen reader can say.
        button->setAccessibleName(QLatin1String(name));
        iconRow->addWidget(button);
        icons << button;
    }
    iconRow->addStretch();
    right->addLayout(iconRow);
    consolePreview = appearanceWidgetNamed(new QTextBrowser(previewBox), "consolePreview");
    consolePreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The preview shows its sample lines, not one of them.
    consolePreview->setMinimumHeight(consolePreview->fontMetrics().lineSpacing() * 7);
    // Long lines get a scroll bar only when one is needed.
    consolePreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    consolePreview->setUndoRedoEnabled(false);
    consolePreview->setReadOnly(true);
    // Clicking a link in the sample text doesn't load another page into the preview.
    consolePreview->setOpenLinks(false);
    // The text can be selected with mouse or keyboard but not edited.
    consolePreview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    right->addWidget(consolePreview);
    previewLayout->addLayout(right, 1);
    // Only the preview has a stretch factor, so it takes the height left over when the page grows.
    verticalLayout->addWidget(previewBox, 1);
}

// Sets the texts again in the current language. It is called by setup() and again by
// retranslateUi(), so it must only change texts and leave values and selections alone.
void AppearanceWidget::Form::retranslate()
{
    themingBox->setTitle(QString());
    settingsBox->setTitle(QString());
    catSettingsBox->setTitle(QString());
    widgetStyleLabel->setText(AppearanceWidget::tr("Theme:"));
    widgetStyleFolder->setText(AppearanceWidget::tr("Open Folder"));
    widgetStyleFolder->setToolTip(AppearanceWidget::tr("View widget themes folder."));
    // The ampersand marks the shortcut letter, which leads to the icon list through the buddy set
    // in setup().
    iconsLabel->setText(AppearanceWidget::tr("&Icons:"));
    iconsFolder->setText(AppearanceWidget::tr("Open Folder"));
    iconsFolder->setToolTip(AppearanceWidget::tr("View icon themes folder."));
    catPackLabel->setText(AppearanceWidget::tr("&Cat Pack:"));
    catPackFolder->setText(AppearanceWidget::tr("Open Folder"));
    catPackFolder->setToolTip(AppearanceWidget::tr("View cat packs folder."));
    reloadThemesButton->setText(AppearanceWidget::tr("Reload All"));
    label->setText(AppearanceWidget::tr("Console Font:"));
    enableCatCheckBox->setText(AppearanceWidget::tr("Enable cat"));
    catOpacityLabel->setText(AppearanceWidget::tr("Cat Opacity"));
    label_4->setText(AppearanceWidget::tr("Transparent"));
    label_5->setText(AppearanceWidget::tr("Opaque"));
    catFitLabel->setText(AppearanceWidget::tr("Cat Scaling"));
    // Renaming items in place keeps the selected index, so a language change doesn't reset the
    // user's choice.
    catFitComboBox->setItemText(0, AppearanceWidget::tr("Fit"));
    catFitComboBox->setItemText(1, AppearanceWidget::tr("Fill"));
    catFitComboBox->setItemText(2, AppearanceWidget::tr("Stretch"));
    previewBox->setTitle(AppearanceWidget::tr("Preview"));
    consolePreview->setAccessibleName(AppearanceWidget::tr("Console preview"));
    catPreview->setAccessibleName(AppearanceWidget::tr("Cat preview"));
}

AppearanceWidget::AppearanceWidget(Services services, bool simple, QWidget* parent)
    : QWidget(parent), m_services(services), m_ui(new Form), m_simple(simple)
{
    // Checked in debug builds only. The pointer must not be null, as settings() and themes() use
    // it without a test.
    Q_ASSERT(m_services.settings);
    m_ui->setup(this);
    // Connected before loadSettings, unlike the handlers further down, so a stored "off" for the
    // cat disables its options right away.
    connect(m_ui->enableCatCheckBox, &QCheckBox::toggled, m_ui->catSettingsBox, &QWidget::setEnabled);
    // The button takes ownership of the effect. updateCatPreview fetches it back from the button
    // to set the opacity.
    m_ui->catPreview->setGraphicsEffect(new QGraphicsOpacityEffect(this));
    // Kept from the empty preview, before any sample line can bring in its colours.
    m_defaultFormat = m_ui->consolePreview->currentCharFormat();

    // Simple mode hides the cat and console parts instead of leaving them out, so the rest of the
    // code can use every form pointer without a test. It doesn't load their settings either.
    if (m_simple) {
        m_ui->catPackLabel->hide();
        m_ui->catPackComboBox->hide();
        m_ui->catPackFolder->hide();
        m_ui->settingsBox->hide();
        m_ui->consolePreview->hide();
        m_ui->catPreview->hide();
        updateThemes();
    } else {
        // Goes first because the previews below read the font, size and opacity from the controls,
        // not from the settings.
        loadSettings();
        updateThemes();
        updateConsolePreview();
        updateCatPreview();
    }

    // From here on, changes reach the handlers. Connecting earlier would redraw previews while
    // values load.
    connect(m_ui->fontSizeBox, &QSpinBox::valueChanged, this, [this] { updateConsolePreview(); });
    connect(m_ui->consoleFont, &QFontComboBox::currentFontChanged, this, [this] { updateConsolePreview(); });
    connect(m_ui->iconsComboBox, &QComboBox::currentIndexChanged, this, [this](int index) { applyIconTheme(index); });
    connect(m_ui->widgetStyleComboBox, &QComboBox::currentIndexChanged, this, [this](int index) { applyWidgetTheme(index); });
    connect(m_ui->catPackComboBox, &QComboBox::currentIndexChanged, this, [this](int index) { applyCatTheme(index); });
    connect(m_ui->catOpacitySlider, &QSlider::valueChanged, this, [this] { updateCatPreview(); });
    // Takes a pointer to one of the manager's folder getters, so the three buttons share the code.
    // Without a manager a click does nothing. The path is made absolute, since the manager's
    // folders are relative.
    auto openFolder = [this](QDir (ThemeManager::*folder)()) {
        if (ThemeManager* manager = themes())
            QDesktopServices::openUrl(QUrl::fromLocalFile((manager->*folder)().absolutePath()));
    };
    connect(m_ui->iconsFolder, &QPushButton::clicked, this, [openFolder] { openFolder(&ThemeManager::getIconThemesFolder); });
    connect(m_ui->widgetStyleFolder, &QPushButton::clicked, this,
            [openFolder] { openFolder(&ThemeManager::getApplicationThemesFolder); });
    connect(m_ui->catPackFolder, &QPushButton::clicked, this, [openFolder] { openFolder(&ThemeManager::getCatPacksFolder); });
    // Reads the theme folders again and refills the lists, so files added while the page is open
    // show up.
    connect(m_ui->reloadThemesButton, &QPushButton::pressed, this, [this] { updateThemes(); });
}

// Form is no QObject, so no parent would free it. The widgets it points to go with this widget as
// their parent.
AppearanceWidget::~AppearanceWidget()
{
    delete m_ui;
}

// May be null, so callers test the result before use.
SettingsObject* AppearanceWidget::settings() const
{
    return m_services.settings->globalSettings();
}

ThemeManager* AppearanceWidget::themes() const
{
    return m_services.settings->themeManager();
}

void AppearanceWidget::retranslateUi()
{
    m_ui->retranslate();
}

// Without settings the controls keep the starting values from setup().
void AppearanceWidget::loadSettings()
{
    SettingsObject* s = settings();
    if (!s)
        return;
    m_ui->consoleFont->setCurrentFont(QFont(s->get(QStringLiteral("ConsoleFont")).toString()));
    bool ok = false;
    const int size = s->get(QStringLiteral("ConsoleFontSize")).toInt(&ok);
    // A stored size that isn't a number sets ok to false and gives 11, where toInt() alone would
    // give 0 and the box would raise that to 5.
    m_ui->fontSizeBox->setValue(ok ? size : 11);
    m_ui->enableCatCheckBox->setChecked(s->get(QStringLiteral("EnableCat")).toBool());
    m_ui->catOpacitySlider->setValue(s->get(QStringLiteral("CatOpacity")).toInt());
    const QString fit = s->get(QStringLiteral("CatFit")).toString();
    // Whatever is neither "fit" nor "fill" selects Stretch, including the "strech" that
    // applySettings writes.
    m_ui->catFitComboBox->setCurrentIndex(fit == QLatin1String("fit") ? 0 : fit == QLatin1String("fill") ? 1 : 2);
}

// Writes the controls that loadSettings reads. The chosen theme, icons and cat pack are not
// written here, as their handlers save them when they change.
void AppearanceWidget::applySettings()
{
    SettingsObject* s = settings();
    if (!s)
        return;
    s->set(QStringLiteral("ConsoleFont"), m_ui->consoleFont->currentFont().family());
    s->set(QStringLiteral("ConsoleFontSize"), m_ui->fontSizeBox->value());
    const bool cat = m_ui->enableCatCheckBox->isChecked();
    s->set(QStringLiteral("EnableCat"), cat);
    // Switching the feature off also hides a cat that is showing. Switching it on leaves "TheCat"
    // as it was.
    if (!cat)
        s->set(QStringLiteral("TheCat"), false);
    s->set(QStringLiteral("CatOpacity"), m_ui->catOpacitySlider->value());
    const int fit = m_ui->catFitComboBox->currentIndex();
    // "strech" is the stored spelling that the cat painter reads.
    s->set(QStringLiteral("CatFit"), fit == 0 ? QStringLiteral("fit") : fit == 1 ? QStringLiteral("fill") : QStringLiteral("strech"));
}

// Reloads everything from disk and rebuilds the lists, selecting the saved ids. It runs at
// construction and on each reload.
void AppearanceWidget::updateThemes()
{
    ThemeManager* manager = themes();
    SettingsObject* s = settings();
    if (!manager || !s)
        return;
    // Destroys the old theme objects, so it must run before the lists below are fetched. The combo
    // boxes keep ids and names rather than pointers, which lets them outlast a later refresh.
    manager->refresh();

    // Clearing a box and adding its first item both change the current index. Without the blockers
    // the handlers would save those passing values over the user's choice and apply them. The
    // blockers last until the function returns.
    QSignalBlocker icons(m_ui->iconsComboBox);
    QSignalBlocker styles(m_ui->widgetStyleComboBox);
    QSignalBlocker cats(m_ui->catPackComboBox);
    m_ui->iconsComboBox->clear();
    m_ui->widgetStyleComboBox->clear();
    m_ui->catPackComboBox->clear();

    const QString iconTheme = s->get(QStringLiteral("IconTheme")).toString();
    for (IconTheme* theme : manager->getValidIconThemes()) {
        m_ui->iconsComboBox->addItem(QIcon(theme->path + QStringLiteral("/scalable/settings")), theme->name, theme->id);
        // The item just added is the last one, hence count() - 1. If no id matches, the box stays
        // on its first entry and the setting is not changed.
        if (theme->id == iconTheme)
            m_ui->iconsComboBox->setCurrentIndex(m_ui->iconsComboBox->count() - 1);
    }

    const QString widgetTheme = s->get(QStringLiteral("ApplicationTheme")).toString();
    for (ITheme* theme : manager->getValidApplicationThemes()) {
        m_ui->widgetStyleComboBox->addItem(theme->name(), theme->id());
        // Stored as the item's own tooltip, so it shows for that entry in the open list and not
        // for the whole box.
        if (!theme->tooltip().isEmpty())
            m_ui->widgetStyleComboBox->setItemData(m_ui->widgetStyleComboBox->count() - 1, theme->tooltip(), Qt::ToolTipRole);
        if (theme->id() == widgetTheme)
            m_ui->widgetStyleComboBox->setCurrentIndex(m_ui->widgetStyleComboBox->count() - 1);
    }

    // The cat list is hidden in simple mode, so its pictures are not loaded there.
    if (!m_simple) {
        const QString catPack = s->get(QStringLiteral("BackgroundCat")).toString();
        for (CatPack* pack : manager->getValidCatPacks()) {
            m_ui->catPackComboBox->addItem(QIcon(pack->path()), pack->name(), pack->id());
            if (pack->id() == catPack)
                m_ui->catPackComboBox->setCurrentIndex(m_ui->catPackComboBox->count() - 1);
        }
    }
}

// The id is stored with the item, so the handler doesn't depend on the list matching the manager's
// order.
void AppearanceWidget::applyWidgetTheme(int index)
{
    SettingsObject* s = settings();
    ThemeManager* manager = themes();
    if (s && manager) {
        const QString id = m_ui->widgetStyleComboBox->itemData(index).toString();
        // Skips the costly restyling when the chosen theme is already the saved one. The setting
        // must be written first, because the manager reads the id from the settings and not from
        // an argument.
        if (s->get(QStringLiteral("ApplicationTheme")).toString() != id) {
            s->set(QStringLiteral("ApplicationTheme"), id);
            manager->applyCurrentlySelectedTheme(false);
        }
    }
    // The log colours come from the widget theme, so the sample lines have to be drawn again.
    updateConsolePreview();
}

void AppearanceWidget::applyIconTheme(int index)
{
    SettingsObject* s = settings();
    ThemeManager* manager = themes();
    if (!s || !manager)
        return;
    const QString id = m_ui->iconsComboBox->itemData(index).toString();
    if (s->get(QStringLiteral("IconTheme")).toString() != id) {
        s->set(QStringLiteral("IconTheme"), id);
        // Applies the widget theme again along with the icons, as the manager has one entry point
        // for both saved choices.
        manager->applyCurrentlySelectedTheme(false);
    }
}

// The setting is saved before the preview is drawn, since getCatPack() without an argument looks
// up the saved pack.
void AppearanceWidget::applyCatTheme(int index)
{
    if (SettingsObject* s = settings()) {
        const QString id = m_ui->catPackComboBox->itemData(index).toString();
        if (s->get(QStringLiteral("BackgroundCat")).toString() != id)
            s->set(QStringLiteral("BackgroundCat"), id);
    }
    // Reported even when the saved id was already the same or there are no settings to write.
    m_services.settings->currentCatChanged(index);
    updateCatPreview();
}

// Draws the saved pack at the slider's current opacity, which may not be saved yet: a value of 75
// gives 0.75. Without a manager the old picture stays and only the opacity changes.
void AppearanceWidget::updateCatPreview()
{
    if (ThemeManager* manager = themes())
        m_ui->catPreview->setIcon(QIcon(manager->getCatPack()));
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_ui->catPreview->graphicsEffect()))
        effect->setOpacity(m_ui->catOpacitySlider->value() / 100.0);
}

// Rebuilds all the sample lines from the font controls and the current log colours, so it can be
// called after any change to either.
void AppearanceWidget::updateConsolePreview()
{
    const int size = m_ui->fontSizeBox->value();
    const QString family = m_ui->consoleFont->currentFont().family();
    m_ui->consolePreview->clear();
    QFont font(family);
    font.setPointSize(size);
    // Only the font of the shared format is replaced. Colours go on a copy for each line, so one
    // line's colours can't leak into the next.
    m_defaultFormat.setFont(font);

    // Stays empty without a manager, and the lines then appear in the default colours.
    LogColors colors;
    if (ThemeManager* manager = themes())
        colors = manager->getLogColors();

    // The date picks the wording of the error sample: 31 October gets the longer one.
    const QDate today = Clock::currentDateTime().date();
    const bool halloween = today.month() == 10 && today.day() == 31;
    // One sample for each of six levels, in the order shown. The pairs keep a text and its level
    // together for the loop below.
    const QList<std::pair<QString, MessageLevel>> lines = {
        { QStringLiteral("%1 version: %2\n").arg(BuildConfig.displayName, BuildConfig.printableVersionString()), MessageLevel::Launcher },
        { halloween ? tr("[ERROR] OOoooOOOoooo! A spooky error!") : tr("[ERROR] A spooky error!"), MessageLevel::Error },
        { tr("[INFO] A harmless message..."), MessageLevel::Info },
        { tr("[WARN] A not so spooky warning."), MessageLevel::Warning },
        { tr("[DEBUG] A secret debugging message..."), MessageLevel::Debug },
        { tr("[FATAL] A terrifying fatal error!"), MessageLevel::Fatal },
    };
    for (const auto& [text, level] : lines) {
        QTextCharFormat format = m_defaultFormat;
        const QColor background = colors.background.value(level);
        // A level the theme gives no colour yields an invalid QColor. Skipping it keeps the
        // default format instead of painting with an invalid brush.
        if (background.isValid())
            format.setBackground(QBrush(background));
        const QColor foreground = colors.foreground.value(level);
        if (foreground.isValid())
            format.setForeground(QBrush(foreground));
        // A new cursor starts at the beginning of the document, so it is moved to the end;
        // otherwise the lines would come out in reverse.
        QTextCursor cursor(m_ui->consolePreview->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text, format);
        // Starts a new paragraph for the next line. The version text already ends in a line break,
        // so a blank line follows it and sets it apart from the messages.
        cursor.insertBlock();
    }
}
