/*
 * Builds a scrolling form of service overrides and moves its values between the fields and the
 * global settings. The constructor creates the widgets, fills the paste list, sets the validators
 * and loads the stored values, and only then connects the handlers of the base URL note, so
 * loading does not count as a user's change. Edits stay in the widgets until apply() writes them
 * all. The paste list works with two numbers, the row on screen and the kind stored with it, and
 * only the kind is saved.
 */
#include "ui/pages/global/APIPage.h"

#include "buildconfig/BuildConfig.h"
#include "core/settings/SettingsObject.h"
#include "net/PasteUpload.h"
#include "ui/SettingsServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Returns the object it was given, so a widget can be created, named and assigned in one
// expression with its own type kept.
template <class T>
T* apiPageNamed(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Rows of the paste kind list: the kind number of each, in row order.
constexpr int pasteKindRows[] = { PasteUpload::Mclogs, PasteUpload::FileUpload, PasteUpload::PasteGG, PasteUpload::Hastebin };

// As a validator this refuses a keystroke that can no longer lead to a match, such as the "f" of
// "ftp". An unfinished "https:/" still counts as intermediate and can stand in the field.
const QRegularExpression& urlPattern()
{
    static const QRegularExpression pattern(QStringLiteral("https?://.+"));
    return pattern;
}

// The text form of a version 4 UUID in lower case: the third group starts with 4, the fourth with
// 8, 9, a or b. Capital letters are refused.
const QRegularExpression& clientIdPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    return pattern;
}

// Brings a server address into the form that is stored: the path ends in a slash and plain http
// becomes https, except for the local machine. A path "/meta" becomes "/meta/", and one that
// already ends in a slash is left alone.
QString normalisedServerUrl(const QString& text)
{
    QUrl url(text, QUrl::TolerantMode);
    // An empty field has to stay empty. Without this return the next step would give it the path
    // "/", and the setting would hold that instead of no override.
    if (url.isEmpty())
        return QString();
    // The path is read decoded and written as decoded text. Mixing the two modes would encode the
    // percent sign again and turn "%20" into "%2520".
    if (!url.path(QUrl::FullyDecoded).endsWith(QLatin1Char('/')))
        url.setPath(url.path(QUrl::FullyDecoded) + QLatin1Char('/'), QUrl::DecodedMode);
    // host() returns an IPv6 address without its square brackets, so the last entry has to be
    // written without them too.
    static const QStringList localHosts{ QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("::1") };
    if (url.scheme() == QLatin1String("http") && !localHosts.contains(url.host()))
        url.setScheme(QStringLiteral("https"));
    return url.toString();
}
}  // namespace

// Plain pointers to the widgets of the page. Qt's parent chain owns the widgets, so destroying a
// Form frees none of them. setup() must run before any member is used.
struct APIPage::Form {
    QScrollArea* scrollArea = nullptr;
    QGroupBox* groupBox_paste = nullptr;
    QLabel* pasteServiceTypeLabel = nullptr;
    QComboBox* pasteTypeComboBox = nullptr;
    QLabel* baseURLLabel = nullptr;
    QLineEdit* baseURLEntry = nullptr;
    QLabel* baseURLNote = nullptr;
    QGroupBox* groupBox_meta = nullptr;
    QLabel* label_6 = nullptr;
    QLineEdit* metaURL = nullptr;
    QCheckBox* metaRefreshOnLaunchCB = nullptr;
    QGroupBox* groupBox_assets = nullptr;
    QLabel* label_7 = nullptr;
    QLineEdit* resourceURL = nullptr;
    QGroupBox* groupBox_fmllibs = nullptr;
    QLabel* label = nullptr;
    QLineEdit* legacyFMLLibsURL = nullptr;
    QGroupBox* groupBox_ua = nullptr;
    QLineEdit* userAgentLineEdit = nullptr;
    QLabel* userAgentLabel = nullptr;
    QGroupBox* groupBox_msa = nullptr;
    QLabel* msaClientIDLabel = nullptr;
    QLineEdit* msaClientID = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* modrinthTokenLabel = nullptr;
    QLineEdit* modrinthToken = nullptr;
    QLabel* label_8 = nullptr;
    QLabel* flameKeyLabel = nullptr;
    QLineEdit* flameKey = nullptr;
    QLabel* label_10 = nullptr;
    QCheckBox* FallbackMRBlockedMods = nullptr;
    QLabel* label_12 = nullptr;
    QLineEdit* technicClientID = nullptr;
    QLabel* label_11 = nullptr;

    void setup(QWidget* page);
    void retranslate();
};

// Creates every widget and lays the groups out from top to bottom; the order of the addWidget()
// calls is the order on screen. No visible text is set here, that is left to retranslate().
void APIPage::Form::setup(QWidget* page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("APIPage"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = apiPageNamed(new QScrollArea(page), "scrollArea");
    // The contents follow the width of the viewport, so wrapped labels reflow and the page scrolls
    // only once it falls below its minimum size.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Has no parent yet; setWidget() at the end hands it to the scroll area, which then owns it
    // and everything inside.
    auto* contents = apiPageNamed(new QWidget, "scrollAreaWidgetContents");
    auto* column = new QVBoxLayout(contents);
    // Labels are plain text unless rich is set, so markup in a plain one would show literally.
    // With links set, a click on a link opens it outside the application.
    auto label = [](QWidget* parent, const char* name, bool wrap = true, bool rich = false, bool links = false) {
        auto* l = apiPageNamed(new QLabel(parent), name);
        l->setWordWrap(wrap);
        l->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
        l->setOpenExternalLinks(links);
        return l;
    };
    // Masking changes only what is drawn. text() still returns the real value, so loading and
    // saving treat a masked field like the others.
    auto edit = [](QWidget* parent, const char* name, bool masked = false) {
        auto* e = apiPageNamed(new QLineEdit(parent), name);
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    // Makes a new spacer at every call, because the layout takes ownership of each item added to
    // it.
    auto gap = [] { return new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed); };

    groupBox_paste = apiPageNamed(new QGroupBox(contents), "groupBox_paste");
    auto* paste = new QVBoxLayout(groupBox_paste);
    pasteServiceTypeLabel = label(groupBox_paste, "pasteServiceTypeLabel", false);
    pasteTypeComboBox = apiPageNamed(new QComboBox(groupBox_paste), "pasteTypeComboBox");
    baseURLLabel = label(groupBox_paste, "baseURLLabel", false);
    baseURLEntry = edit(groupBox_paste, "baseURLEntry");
    baseURLEntry->setClearButtonEnabled(true);
    baseURLNote = label(groupBox_paste, "baseURLNote");
    // A buddy receives the focus when the shortcut marked by "&" in its label is pressed.
    pasteServiceTypeLabel->setBuddy(pasteTypeComboBox);
    baseURLLabel->setBuddy(baseURLEntry);
    // The list type is spelled out because labels, a combo box and a line edit have different
    // pointer types, from which a bare braced list cannot deduce one.
    for (QWidget* w : std::initializer_list<QWidget*>{ pasteServiceTypeLabel, pasteTypeComboBox, baseURLLabel, baseURLEntry, baseURLNote })
        paste->addWidget(w);
    column->addWidget(groupBox_paste);

    groupBox_meta = apiPageNamed(new QGroupBox(contents), "groupBox_meta");
    auto* meta = new QVBoxLayout(groupBox_meta);
    label_6 = label(groupBox_meta, "label_6", true, true, true);
    metaURL = edit(groupBox_meta, "metaURL");
    metaRefreshOnLaunchCB = apiPageNamed(new QCheckBox(groupBox_meta), "metaRefreshOnLaunchCB");
    meta->addWidget(label_6);
    meta->addWidget(metaURL);
    meta->addWidget(metaRefreshOnLaunchCB);
    column->addWidget(groupBox_meta);

    groupBox_assets = apiPageNamed(new QGroupBox(contents), "groupBox_assets");
    auto* assets = new QVBoxLayout(groupBox_assets);
    label_7 = label(groupBox_assets, "label_7", true, true, true);
    resourceURL = edit(groupBox_assets, "resourceURL");
    assets->addWidget(label_7);
    assets->addWidget(resourceURL);
    column->addWidget(groupBox_assets);

    groupBox_fmllibs = apiPageNamed(new QGroupBox(contents), "groupBox_fmllibs");
    auto* fml = new QVBoxLayout(groupBox_fmllibs);
    // Inside setup() the lambda label hides the member of the same name, so the member is reached
    // only through this->.
    this->label = label(groupBox_fmllibs, "label", true, true, true);
    legacyFMLLibsURL = edit(groupBox_fmllibs, "legacyFMLLibsURL");
    fml->addWidget(this->label);
    fml->addWidget(legacyFMLLibsURL);
    column->addWidget(groupBox_fmllibs);

    groupBox_ua = apiPageNamed(new QGroupBox(contents), "groupBox_ua");
    auto* ua = new QVBoxLayout(groupBox_ua);
    userAgentLineEdit = edit(groupBox_ua, "userAgentLineEdit");
    userAgentLabel = label(groupBox_ua, "userAgentLabel");
    ua->addWidget(userAgentLineEdit);
    ua->addWidget(userAgentLabel);
    column->addWidget(groupBox_ua);

    // This group holds the Modrinth, CurseForge and Technic fields as well as the Microsoft one.
    groupBox_msa = apiPageNamed(new QGroupBox(contents), "groupBox_msa");
    auto* keys = new QVBoxLayout(groupBox_msa);
    msaClientIDLabel = label(groupBox_msa, "msaClientIDLabel", true, true, true);
    msaClientID = edit(groupBox_msa, "msaClientID");
    label_3 = label(groupBox_msa, "label_3", true, true);
    modrinthTokenLabel = label(groupBox_msa, "modrinthTokenLabel", true, true, true);
    modrinthToken = edit(groupBox_msa, "modrinthToken", true);
    label_8 = label(groupBox_msa, "label_8", true, true, true);
    flameKeyLabel = label(groupBox_msa, "flameKeyLabel", true, true, true);
    flameKey = edit(groupBox_msa, "flameKey", true);
    label_10 = label(groupBox_msa, "label_10");
    FallbackMRBlockedMods = apiPageNamed(new QCheckBox(groupBox_msa), "FallbackMRBlockedMods");
    label_12 = label(groupBox_msa, "label_12", false);
    technicClientID = edit(groupBox_msa, "technicClientID");
    label_11 = label(groupBox_msa, "label_11", true, true);
    msaClientIDLabel->setBuddy(msaClientID);
    modrinthTokenLabel->setBuddy(modrinthToken);
    flameKeyLabel->setBuddy(flameKey);
    label_12->setBuddy(technicClientID);
    keys->addWidget(msaClientIDLabel);
    keys->addWidget(msaClientID);
    keys->addWidget(label_3);
    keys->addItem(gap());
    keys->addWidget(modrinthTokenLabel);
    keys->addWidget(modrinthToken);
    keys->addWidget(label_8);
    keys->addItem(gap());
    keys->addWidget(flameKeyLabel);
    keys->addWidget(flameKey);
    keys->addWidget(label_10);
    keys->addWidget(FallbackMRBlockedMods);
    keys->addItem(gap());
    keys->addWidget(label_12);
    keys->addWidget(technicClientID);
    keys->addWidget(label_11);
    column->addWidget(groupBox_msa);
    // Takes up the spare height, so the groups stay together at the top of a tall window.
    column->addStretch();

    scrollArea->setWidget(contents);
    pageLayout->addWidget(scrollArea);
    // Has to come last, since it writes through the widget pointers assigned above.
    retranslate();
}

// Sets captions, notes and placeholders but no field's value, so it can run again on a language
// change without losing unsaved input. The placeholder of baseURLEntry depends on the chosen paste
// kind and is left to APIPage::retranslate().
void APIPage::Form::retranslate()
{
    groupBox_paste->setTitle(APIPage::tr("&Pastebin Service"));
    pasteServiceTypeLabel->setText(APIPage::tr("Paste Service &Type"));
    baseURLLabel->setText(APIPage::tr("Base &URL"));
    baseURLNote->setText(APIPage::tr("Note: you probably want to change or clear the Base URL after changing the paste service type."));
    groupBox_meta->setTitle(APIPage::tr("Meta&data Server"));
    label_6->setText(APIPage::tr("You can set this to a third-party metadata server to use patched libraries or other hacks."));
    metaRefreshOnLaunchCB->setText(APIPage::tr("Refresh on launch"));
    groupBox_assets->setTitle(APIPage::tr("Assets Server"));
    label_7->setText(APIPage::tr("You can set this to another server if you have problems with downloading assets."));
    groupBox_fmllibs->setTitle(APIPage::tr("Legacy FML Libraries Server"));
    label->setText(APIPage::tr("You can set this to another server if you have problems with downloading legacy FML libraries (Minecraft 1.5.2 and earlier)."));
    groupBox_ua->setTitle(APIPage::tr("User Agent"));
    userAgentLabel->setText(APIPage::tr("Enter a custom User Agent here. The special string $LAUNCHER_VER will be replaced with the version of the launcher."));
    groupBox_msa->setTitle(APIPage::tr("&API Keys"));
    msaClientIDLabel->setText(APIPage::tr("&Microsoft Authentication"));
    msaClientID->setPlaceholderText(APIPage::tr("Use Default"));
    label_3->setText(APIPage::tr("Note: you probably don't need to set this if logging in via Microsoft Authentication already works."));
    modrinthTokenLabel->setText(APIPage::tr("Mod&rinth"));
    modrinthToken->setPlaceholderText(APIPage::tr("Use None"));
    // The link markup stays out of the translated pieces. Passing all three to one arg() call
    // fills the places in a single pass, so a "%1" inside a translation would not be replaced.
    label_8->setText(QStringLiteral("<html><head/><body><p>%1 <a href=\"https://docs.modrinth.com/api/#authentication\">%2</a> %3</p></body></html>")
                         .arg(APIPage::tr("Note: you only need to set this to access private data. Read the"),
                              APIPage::tr("documentation"), APIPage::tr("for more information.")));
    flameKeyLabel->setText(APIPage::tr("&CurseForge"));
    flameKey->setPlaceholderText(APIPage::tr("Use Default"));
    label_10->setText(APIPage::tr("Note: you probably don't need to set this if CurseForge already works."));
    FallbackMRBlockedMods->setText(APIPage::tr("Enable fallback to Modrinth for blocked mods"));
    label_12->setText(APIPage::tr("&Technic"));
    technicClientID->setPlaceholderText(APIPage::tr("Use Default"));
    label_11->setText(APIPage::tr("<html><head/><body><p>Note: you only need to set this to access private data.</p></body></html>"));
    // The build's own defaults stand in for an empty field.
    metaURL->setPlaceholderText(BuildConfig.metaUrl);
    resourceURL->setPlaceholderText(BuildConfig.resourceBaseUrl);
    legacyFMLLibsURL->setPlaceholderText(BuildConfig.fmlLibsBaseUrl);
    userAgentLineEdit->setPlaceholderText(BuildConfig.userAgent);
}

APIPage::APIPage(Services services, QWidget* parent) : QWidget(parent), m_services(services), ui(new Form)
{
    // The settings services are not owned by the page. Loading and saving both go through this
    // pointer, so it must stay valid as long as either can run.
    Q_ASSERT(m_services.settings);
    ui->setup(this);
    const auto& infos = PasteUpload::typeInfos();
    // typeInfos() is indexed by kind, not by row. Each row carries its kind as item data, so the
    // list can be reordered without changing what a stored number means.
    for (int kind : pasteKindRows)
        ui->pasteTypeComboBox->addItem(infos[static_cast<std::size_t>(kind)].name, kind);
    // Adding the first item already made row 0 current, before this connection existed, so the
    // next line sets the first placeholder by hand. It would otherwise stay unset when the stored
    // kind is also row 0, as no change is signalled then.
    connect(ui->pasteTypeComboBox, &QComboBox::currentIndexChanged, this, &APIPage::updatePasteBasePlaceholder);
    updatePasteBasePlaceholder(ui->pasteTypeComboBox->currentIndex());

    // Each validator is a child of its field and is deleted with it. Empty text remains possible
    // and means no override.
    for (QLineEdit* edit : { ui->metaURL, ui->resourceURL, ui->baseURLEntry, ui->legacyFMLLibsURL })
        edit->setValidator(new QRegularExpressionValidator(urlPattern(), edit));
    ui->msaClientID->setValidator(new QRegularExpressionValidator(clientIdPattern(), ui->msaClientID));

    // Runs after the placeholder connection, so a restored kind updates the placeholder, but
    // before the two note connections below, so restoring it does not bring up the note.
    loadSettings();
    ui->baseURLNote->hide();
    // The loaded base URL belongs to the loaded kind, so that row is the one for which no note is
    // needed.
    m_referencePasteRow = ui->pasteTypeComboBox->currentIndex();
    connect(ui->pasteTypeComboBox, &QComboBox::currentIndexChanged, this, &APIPage::updatePasteBaseNote);
    connect(ui->baseURLEntry, &QLineEdit::textEdited, this, &APIPage::hidePasteBaseNote);
}

APIPage::~APIPage()
{
    // Frees only the struct of pointers; the widgets are deleted afterwards by the QWidget base
    // class.
    delete ui;
}

// Always accepts, so this page never makes PageContainer::saveAll() stop.
bool APIPage::apply()
{
    applySettings();
    return true;
}

void APIPage::retranslate()
{
    ui->retranslate();
    updatePasteBasePlaceholder(ui->pasteTypeComboBox->currentIndex());
}

void APIPage::updatePasteBasePlaceholder(int row)
{
    const int kind = ui->pasteTypeComboBox->itemData(row).toInt();
    ui->baseURLEntry->setPlaceholderText(PasteUpload::Type(kind).defaultBase());
}

// Reminds the user that a base URL was entered for another kind. If row 1 was loaded with a custom
// base, choosing row 3 shows the note and going back to row 1 hides it. With an empty base,
// choosing row 3 shows nothing.
void APIPage::updatePasteBaseNote(int row)
{
    if (row == m_referencePasteRow)
        ui->baseURLNote->hide();
    else if (!ui->baseURLEntry->text().isEmpty())
        ui->baseURLNote->show();
}

// Typing a base URL ties it to the kind now selected. After typing at row 3, that row is the
// reference, and a move back to row 1 brings up the note. textEdited is not emitted by setText(),
// so only the user's own edits get here.
void APIPage::hidePasteBaseNote()
{
    ui->baseURLNote->hide();
    m_referencePasteRow = ui->pasteTypeComboBox->currentIndex();
}

// Fills the fields from the same keys that applySettings() writes; a key renamed in one has to be
// renamed in the other. Without global settings the fields keep their initial state.
void APIPage::loadSettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    if (!settings)
        return;
    auto text = [settings](const char* key) { return settings->get(QLatin1String(key)).toString(); };
    const int kind = settings->get(QStringLiteral("PastebinType")).toInt();
    ui->baseURLEntry->setText(text("PastebinCustomAPIBase"));
    // findData() gives -1 for a stored number that no row carries. The page then falls back to
    // Mclogs and empties the base URL, which had been saved for the other kind. The setting itself
    // changes only on the next apply().
    int row = ui->pasteTypeComboBox->findData(kind);
    if (row == -1) {
        row = ui->pasteTypeComboBox->findData(int(PasteUpload::Mclogs));
        ui->baseURLEntry->clear();
    }
    ui->pasteTypeComboBox->setCurrentIndex(row);

    // applySettings() stores the check state as a number, 0 for unchecked and 2 for checked, which
    // toBool() reads as false and true. The box starts unchecked, so false needs no step.
    if (settings->get(QStringLiteral("FallbackMRBlockedMods")).toBool())
        ui->FallbackMRBlockedMods->setChecked(true);
    ui->msaClientID->setText(text("MSAClientIDOverride"));
    ui->metaURL->setText(text("MetaURLOverride"));
    ui->metaRefreshOnLaunchCB->setChecked(settings->get(QStringLiteral("MetaRefreshOnLaunch")).toBool());
    ui->resourceURL->setText(text("ResourceURLOverride"));
    ui->legacyFMLLibsURL->setText(text("LegacyFMLLibsURLOverride"));
    ui->flameKey->setText(text("FlameKeyOverride"));
    ui->modrinthToken->setText(text("ModrinthToken"));
    ui->userAgentLineEdit->setText(text("UserAgentOverride"));
    ui->technicClientID->setText(text("TechnicClientID"));
}

// Writes every field, changed or not. A cleared field is stored as an empty string, which loads as
// an empty field with its placeholder showing again.
void APIPage::applySettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    if (!settings)
        return;
    auto set = [settings](const char* key, const QVariant& value) { settings->set(QLatin1String(key), value); };
    set("PastebinType", ui->pasteTypeComboBox->currentData().toInt());
    set("PastebinCustomAPIBase", ui->baseURLEntry->text());
    set("MSAClientIDOverride", ui->msaClientID->text());
    // Only these three addresses are normalised; the paste base URL is saved as typed. The fields
    // are not updated, so they go on showing the typed text while the settings hold the adjusted
    // form.
    const QString meta = normalisedServerUrl(ui->metaURL->text());
    const QString resource = normalisedServerUrl(ui->resourceURL->text());
    const QString fmlLibs = normalisedServerUrl(ui->legacyFMLLibsURL->text());
    set("FallbackMRBlockedMods", int(ui->FallbackMRBlockedMods->checkState()));
    set("MetaURLOverride", meta);
    set("MetaRefreshOnLaunch", ui->metaRefreshOnLaunchCB->isChecked());
    set("ResourceURLOverride", resource);
    set("LegacyFMLLibsURLOverride", fmlLibs);
    set("FlameKeyOverride", ui->flameKey->text());
    set("ModrinthToken", ui->modrinthToken->text());
    set("UserAgentOverride", ui->userAgentLineEdit->text());
    set("TechnicClientID", ui->technicClientID->text());
}
