/*
 * Builds the dialog that edits a private copy of the theme, workingTheme, while the rest of the
 * application keeps the current one. loadSliders and refreshControls carry the copy into the
 * controls, and collectControls carries the name, sliders and blur box back before a save or an
 * export. Colour picks, presets and imports write to the copy directly. Only saveStudio hands it
 * to setTheme, which stores and applies it. File and colour choices come from choosers supplied by
 * the caller and are handled in callbacks.
 */
#include "appearance/AppearanceStudio.h"

#include "appearance/Appearance.h"
#include "appearance/ContentWidth.h"
#include "appearance/HeightForWidth.h"
#include "appearance/ScreenFit.h"
#include "appearance/StudioChoosers.h"
#include "core/AtomicSave.h"
#include "windoweffects/KWindowEffects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quorvale::Appearance {

namespace {

// The largest size accepted, in bytes: a file of 65536 passes and one of 65537 is refused.
constexpr qint64 maxThemeFileSize = 65536;

// The slider starts without a parent; adding it to the form gives it one, which then owns it.
QSlider* makeSlider(int low, int high, const QString& name)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(low, high);
    slider->setObjectName(name);
    return slider;
}

// At most one byte more than a theme may hold, and only from a regular file:
// a FIFO or device could block the studio or never end. Empty on failure.
std::optional<QByteArray> readThemeFile(const QString& path)
{
    // With O_NONBLOCK, opening a FIFO for reading returns at once instead of waiting for a writer,
    // so the type check below gets its chance to refuse it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // Checks the open descriptor rather than the path, so the file examined is the very one that
    // is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on both returns below; until
    // then each failure has to close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Asking for one byte over the limit reveals an oversized file without loading the whole of
    // it.
    const QByteArray data = file.read(maxThemeFileSize + 1);
    if (data.size() > maxThemeFileSize)
        return std::nullopt;
    return data;
}

} // namespace

AppearanceStudio::AppearanceStudio(Services services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setWindowTitle(QStringLiteral("Appearance studio"));
    resize(760, 760);
    // On a smaller screen it fits the screen; its settings already scroll.
    fitToScreen(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);

    auto* title = new QLabel(QStringLiteral("MAKE IT YOURS"));
    title->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    layout->addWidget(title);
    auto* intro = new QLabel(QStringLiteral("Shared colors for Home, content, accounts, settings, statistics and dialogs."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Has to be filled before loadSliders and refreshControls, which read it. theme() returns a
    // copy, so edits here stay private until they are saved.
    workingTheme = theme();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    form->setSpacing(13);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("displayName"));
    // The same limit as in validateTheme, so typing cannot exceed it.
    m_name->setMaxLength(40);
    form->addRow(QStringLiteral("Launcher display name"), m_name);

    m_preset = new QComboBox;
    m_preset->setObjectName(QStringLiteral("preset"));
    // The order is tied to presetColors in applyPreset, which looks colours up by this index.
    m_preset->addItems({QStringLiteral("Custom"), QStringLiteral("Midnight Pink · default"), QStringLiteral("Monochrome"),
        QStringLiteral("Electric Violet"), QStringLiteral("Ice Blue")});
    form->addRow(QStringLiteral("Theme preset"), m_preset);

    // The object in colorButtons lets refreshControls find each button by its theme key. The
    // lambda captures the key by value, since it runs long after the loop has ended.
    for (const QString& key : colorKeys()) {
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("color-") + key);
        colorButtons.insert(key, button);
        form->addRow(key.left(1).toUpper() + key.mid(1), button);
        connect(button, &QPushButton::clicked, this, [this, key] { chooseColor(key); });
    }

    // The ranges of this slider and the radius slider match those in validateTheme, so a value
    // taken from them passes its check.
    m_opacity = makeSlider(70, 100, QStringLiteral("opacity"));
    // Its label is a changing text beside it, not a name a screen reader gets.
    m_opacity->setAccessibleName(QStringLiteral("Panel opacity"));
    m_opacityLabel = new QLabel;
    m_opacityLabel->setObjectName(QStringLiteral("opacityLabel"));
    form->addRow(m_opacityLabel, m_opacity);
    m_radius = makeSlider(4, 18, QStringLiteral("radius"));
    form->addRow(QStringLiteral("Corner radius"), m_radius);
    m_blur = new QCheckBox(QStringLiteral("Background blur (where supported)"));
    m_blur->setObjectName(QStringLiteral("blur"));
    form->addRow(m_blur);
    auto* hint = new QLabel(KWindowEffects::isEffectAvailable(KWindowEffects::BlurBehind)
            ? QStringLiteral("Native background blur is available. Lower opacity to reveal the desktop behind the window.")
            : QStringLiteral("Blur is requested when supported by the compositor. Transparency also works without blur."));
    hint->setObjectName(QStringLiteral("blurHint"));
    hint->setWordWrap(true);
    form->addRow(hint);

    // Star count and reduced motion live beside the theme in the same store, not inside it, so
    // presets, imports and exports leave them alone.
    QSettings store(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
    m_stars = makeSlider(25, 30, QStringLiteral("stars"));
    // The slider clamps to its range: a stored 50 shows as 30.
    m_stars->setValue(store.value(QStringLiteral("starCount"), 28).toInt());
    form->addRow(QStringLiteral("Floating stars · 25–30"), m_stars);
    m_reducedMotion = new QCheckBox(QStringLiteral("Reduce motion"));
    m_reducedMotion->setObjectName(QStringLiteral("reducedMotion"));
    m_reducedMotion->setChecked(store.value(QStringLiteral("reducedMotion"), false).toBool());
    form->addRow(m_reducedMotion);
    loadSliders();

    scroll->setWidget(content);
    // Never narrower than its rows, and tall enough to edit a few at a time.
    keepContentWidth(scroll, 5 * (m_name->sizeHint().height() + form->spacing()));
    layout->addWidget(scroll, 1);

    auto* fileRow = new QHBoxLayout;
    auto* importButton = new QPushButton(QStringLiteral("IMPORT THEME"));
    auto* exportButton = new QPushButton(QStringLiteral("EXPORT THEME"));
    fileRow->addWidget(importButton);
    fileRow->addWidget(exportButton);
    layout->addLayout(fileRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    layout->addWidget(buttons);
    // The introduction wraps at the smallest width.
    followHeightForWidth(this);

    connect(m_opacity, &QSlider::valueChanged, this,
        [this](int value) { m_opacityLabel->setText(QStringLiteral("Panel opacity · %1%").arg(value)); });
    // The slider got its value before the signal was connected, so the first label text has to be
    // set by hand.
    m_opacityLabel->setText(QStringLiteral("Panel opacity · %1%").arg(m_opacity->value()));
    connect(m_preset, &QComboBox::currentIndexChanged, this, &AppearanceStudio::applyPreset);
    connect(importButton, &QPushButton::clicked, this, &AppearanceStudio::importTheme);
    connect(exportButton, &QPushButton::clicked, this, &AppearanceStudio::exportTheme);
    // Apply does not trigger the box's accepted signal, so its own click is connected. It saves
    // and leaves the studio open.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { saveStudio(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The dialog closes only after a successful save; with an invalid theme it stays open
        // behind the warning.
        if (saveStudio())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    refreshControls();
}

// Once the constructor has connected the signals, setting the opacity also updates its label
// through valueChanged.
void AppearanceStudio::loadSliders()
{
    m_opacity->setValue(workingTheme.value(QStringLiteral("opacity")).toInt());
    m_radius->setValue(workingTheme.value(QStringLiteral("radius")).toInt());
    m_blur->setChecked(workingTheme.value(QStringLiteral("blur")).toBool());
}

void AppearanceStudio::refreshControls()
{
    m_name->setText(workingTheme.value(QStringLiteral("displayName")).toString());
    for (auto it = colorButtons.begin(); it != colorButtons.end(); ++it) {
        const QString value = workingTheme.value(it.key()).toString();
        it.value()->setText(value.toUpper());
        // The button is painted in the colour it stands for, and contrastText picks a dark or
        // white caption so that the code stays legible on it.
        it.value()->setStyleSheet(QStringLiteral("background:%1;color:%2;border:1px solid #777;")
                                      .arg(value, contrastText(QColor::fromString(value))));
    }
}

// Has to run before workingTheme is validated, saved or exported, or the latest edits to these
// controls would be missed. Colours are not gathered here because chooseColor writes them as they
// are picked.
void AppearanceStudio::collectControls()
{
    workingTheme.insert(QStringLiteral("displayName"), m_name->text().trimmed());
    workingTheme.insert(QStringLiteral("opacity"), m_opacity->value());
    workingTheme.insert(QStringLiteral("radius"), m_radius->value());
    workingTheme.insert(QStringLiteral("blur"), m_blur->isChecked());
}

// Index 0, "Custom", returns early and leaves the working theme alone; importTheme's path depends
// on that when it resets the selection. Index 1 gives the plain defaults, and index 3 gives the
// defaults with #b48aff as both accent and button.
void AppearanceStudio::applyPreset(int index)
{
    static const QStringList presetColors{{}, {}, QStringLiteral("#eeeeee"), QStringLiteral("#b48aff"),
        QStringLiteral("#70d9f8")};
    if (index < 1 || index >= presetColors.size())
        return;
    // Starts from the defaults, so opacity, radius, blur and the other colours are reset too. The
    // name is taken from the field so that refreshControls puts the typed one back.
    workingTheme = defaultTheme();
    workingTheme.insert(QStringLiteral("displayName"), m_name->text());
    if (!presetColors[index].isEmpty()) {
        workingTheme.insert(QStringLiteral("accent"), presetColors[index]);
        workingTheme.insert(QStringLiteral("button"), presetColors[index]);
    }
    loadSliders();
    refreshControls();
}

void AppearanceStudio::chooseColor(const QString& key)
{
    StudioChoosers* chooser = choosers();
    if (!chooser)
        return;
    chooser->color(this, QColor::fromString(workingTheme.value(key).toString()), QStringLiteral("Choose ") + key, this,
        [this, key](const QColor& picked) {
            // An invalid colour changes nothing.
            if (!picked.isValid())
                return;
            // name() yields "#rrggbb" without alpha, the form validateTheme requires.
            workingTheme.insert(key, picked.name());
            refreshControls();
        });
}

void AppearanceStudio::importTheme()
{
    StudioChoosers* chooser = choosers();
    if (!chooser)
        return;
    chooser->openFile(this, QStringLiteral("Import theme"), QStringLiteral("Quorvale theme (*.json)"), this,
        [this](const QString& path) {
            // An empty path means no file was chosen.
            if (!path.isEmpty())
                importThemeFrom(path);
        });
}

void AppearanceStudio::importThemeFrom(const QString& path)
{
    const std::optional<QByteArray> data = readThemeFile(path);
    if (!data) {
        warn(QStringLiteral("Import failed"), QStringLiteral("Choose a readable theme smaller than 64 KiB."));
        return;
    }
    // Text that is not JSON, or whose top level is not an object, becomes an empty object here and
    // is turned down by validateTheme's first check.
    const QJsonObject document = QJsonDocument::fromJson(*data).object();
    QString message;
    if (!validateTheme(document, &message)) {
        warn(QStringLiteral("Invalid theme"), message);
        return;
    }
    // Replaced only after validation, so a failed import keeps the current edits. The import is
    // shown in the studio but not applied until Apply or Save.
    workingTheme = document;
    loadSliders();
    // Shows "Custom", since the colours no longer come from a preset. The change signal reaches
    // applyPreset with 0, which returns without touching the imported theme.
    m_preset->setCurrentIndex(0);
    refreshControls();
}

// Writes the edits as they stand in the studio, saved or not, and does not apply them. Validation
// comes before the file question, so nobody picks a name for a theme that cannot be exported.
void AppearanceStudio::exportTheme()
{
    collectControls();
    QString message;
    if (!validateTheme(workingTheme, &message)) {
        warn(QStringLiteral("Invalid theme"), message);
        return;
    }
    StudioChoosers* chooser = choosers();
    if (!chooser)
        return;
    // What was valid when asked is what gets written.
    chooser->saveFile(this, QStringLiteral("Export theme"), QStringLiteral("quorvale-theme.json"),
        QStringLiteral("Theme (*.json)"), this, [this, theme = workingTheme](const QString& path) {
            if (path.isEmpty())
                return;
            const QByteArray text = QJsonDocument(theme).toJson(QJsonDocument::Indented);
            // The detailed error goes to the log, while the user gets a short message.
            if (const auto saved = FS::saveFile(path, text); !saved) {
                qWarning().noquote() << saved.error();
                warn(QStringLiteral("Export failed"), QStringLiteral("Could not save the theme file."));
            }
        });
}

// Checks before it writes anything: when the theme is invalid, the star count and motion setting
// stay unsaved as well. Returns true only when everything was passed on, which is what lets Save
// close the dialog.
bool AppearanceStudio::saveStudio()
{
    collectControls();
    QString message;
    if (!validateTheme(workingTheme, &message)) {
        warn(QStringLiteral("Invalid theme"), message);
        return false;
    }
    {
        // The inner block ends this QSettings object before setTheme opens the same store and
        // applies the theme.
        QSettings store(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
        store.setValue(QStringLiteral("starCount"), m_stars->value());
        store.setValue(QStringLiteral("reducedMotion"), m_reducedMotion->isChecked());
    }
    setTheme(workingTheme);
    return true;
}

void AppearanceStudio::warn(const QString& title, const QString& text)
{
    // The text may carry a field name from an imported file.
    // Nothing waits on it: the studio stays as it was behind the box.
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    // A field named "<b>x</b>" is thus shown letter by letter instead of in bold.
    box->setTextFormat(Qt::PlainText);
    // Without this, each closed box would stay in memory as a child of the studio until the studio
    // itself went.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Callers have to check for null: without choosers they log the warning here and leave the studio
// unchanged.
StudioChoosers* AppearanceStudio::choosers() const
{
    if (!m_services.choosers)
        qWarning() << "No file or colour chooser was handed to the appearance studio";
    return m_services.choosers;
}

// The studio lives on the heap and deletes itself on closing, because open() returns while it is
// still showing. It goes on using choosers after this call, so they have to outlive it.
void showStudio(QWidget* parent, StudioChoosers* choosers)
{
    auto* studio = new AppearanceStudio({ .choosers = choosers }, parent);
    studio->setAttribute(Qt::WA_DeleteOnClose);
    studio->open();
}

} // namespace Quorvale::Appearance
