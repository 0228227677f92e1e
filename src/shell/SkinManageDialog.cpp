/*
 * Lets the user pick, import, rename and delete skins in a local folder, then puts the chosen skin
 * and cape on the account. m_selectedSkinName links the parts: the list sets it, and the model,
 * cape and preview code looks up the skin by that name and changes it in m_skinList. Network work
 * goes through runJob, which opens a progress window and hands the outcome to a callback. Imports
 * download to a temporary file, check it, then rename it into the folder. Slots named on_...,
 * apart from direct calls, are wired through object names, so renaming a widget cuts its slot off.
 */
#include "shell/SkinManageDialog.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "auth/AccountList.h"
#include "auth/AuthEnvironment.h"
#include "auth/AuthUrls.h"
#include "auth/CapeChange.h"
#include "auth/GameApiRequest.h"
#include "auth/MojangProfileParser.h"
#include "auth/SkinDelete.h"
#include "auth/SkinUpload.h"
#include "game/controller/LaunchServices.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "shell/SkinOpenGLWindow.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Gives an empty path when there are no global settings. The launch pointer itself must not be
// null.
QString skinsFolderSetting(LaunchServices* launch)
{
    SettingsObject* settings = launch->globalSettings();
    return settings ? settings->get(QStringLiteral("SkinsDir")).toString() : QString();
}

// Callers join the name to a folder, so a name that holds a separator, or is "." or "..", is
// refused. Both slashes count on every platform: "a/b" and "a\b" fail, "steve.png" passes.
bool plainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

QUrl sessionProfileUrl(const QString& id)
{
    // Trailing slashes go first, so a base ending in "//" still gives one slash before "session".
    // The id is percent-encoded to stay a single path segment: "a/b" becomes "a%2Fb".
    QString base = BuildConfig.minecraftSessionUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/session/minecraft/profile/") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

// A download's target beside the skins, removed unless kept.
std::shared_ptr<QTemporaryFile> partFile(const QString& folder)
{
    // The file sits in the same folder as the final skin so that replaceWithDownload can rename it
    // without crossing file systems. Callbacks hold the shared pointer, so on a failed import the
    // file is removed when the last holder goes.
    auto temporary = std::make_shared<QTemporaryFile>(FS::combinePath(folder, QStringLiteral(".download-XXXXXX.part")));
    // Opening creates the file and fills in the X part of its name; closing frees the handle but
    // keeps the file and the name, which the download then writes to.
    temporary->open();
    temporary->close();
    return temporary;
}

// Puts a whole download in the target's place in one step: a skin of the same
// name is replaced only when the new one is in, never removed first.
bool replaceWithDownload(const QString& temporary, const QString& target)
{
    return ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0;
}

}  // namespace

// Members are initialised in the order the class declares them, so m_services and m_account must
// be declared before m_skinList. The list is given m_account because the parameter has been moved
// from.
SkinManageDialog::SkinManageDialog(Services services, QWidget* parent, MinecraftAccountPtr account)
    : QDialog(parent),
      m_services(services),
      m_account(std::move(account)),
      m_skinList({ .instances = m_services.instances }, this, skinsFolderSetting(m_services.launch), m_account)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    setObjectName(QStringLiteral("SkinManageDialog"));
    setWindowTitle(tr("Skin Upload"));
    resize(968, 757);

    // Both actions are put only in the context menu, where their shortcuts are shown. Their object
    // names tie them to the on_action_..._triggered slots.
    m_deleteAction = new QAction(tr("&Delete Skin"), this);
    m_deleteAction->setObjectName(QStringLiteral("action_Delete_Skin"));
    m_deleteAction->setToolTip(tr("Deletes selected skin"));
    m_deleteAction->setShortcut(QKeySequence(QStringLiteral("Del")));
    m_renameAction = new QAction(tr("&Rename Skin"), this);
    m_renameAction->setObjectName(QStringLiteral("action_Rename_Skin"));
    m_renameAction->setToolTip(tr("Rename selected skin"));
    m_renameAction->setShortcut(QKeySequence(QStringLiteral("F2")));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* main = new QHBoxLayout;
    main->setObjectName(QStringLiteral("mainHlLayout"));
    auto* selected = new QVBoxLayout;
    selected->setObjectName(QStringLiteral("selectedVLayout"));
    m_skinLayout = new QVBoxLayout;
    m_skinLayout->setObjectName(QStringLiteral("skinLayout"));
    selected->addLayout(m_skinLayout, 2);

    buildModelAndCapeBoxes(selected);
    main->addLayout(selected, 3);

    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setAccessibleName(tr("Skins"));
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setSpacing(5);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setIconSize(QSize(64, 128));
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    main->addWidget(m_listView, 8);
    layout->addLayout(main);

    // The buttons have to exist and carry their names before connectSlotsByName below, which looks
    // for children by object name; a widget made after it would get no slot.
    buildButtonRow(layout);
    // Del and F2 act only on the list (eventFilter), never while typing an address.
    QMetaObject::connectSlotsByName(this);

    // One of two previews is made: the OpenGL view, or a label with a flat picture. Code that uses
    // the preview tests m_skinView first and falls back to m_flatPreview.
    if (SkinOpenGLWindow::hasOpenGL()) {
        m_skinView = new SkinOpenGLWindow(this, palette().color(QPalette::Active, QPalette::Base));
        m_skinView->setMinimumSize(160, 240);
    } else {
        m_flatPreview = new QLabel(this);
        m_flatPreview->setObjectName(QStringLiteral("flatPreview"));
        m_flatPreview->setAlignment(Qt::AlignCenter);
        m_flatPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_flatPreview->setMinimumSize(64, 128);
    }
    setWindowModality(Qt::WindowModal);

    m_listView->installEventFilter(this);
    // Drops are set up after setViewMode and setMovement on purpose: Static movement turns drops
    // on the viewport off again. DropOnly accepts files from outside and starts no drag of its
    // own.
    m_listView->setAcceptDrops(true);
    m_listView->viewport()->setAcceptDrops(true);
    m_listView->setDropIndicatorShown(true);
    m_listView->setDragDropMode(QAbstractItemView::DropOnly);
    m_listView->setDefaultDropAction(Qt::CopyAction);
    // The model goes in before the selectionChanged connection, since setModel gives the view a
    // new selection model and a connection to the old one would never fire.
    m_listView->setModel(&m_skinList);
    m_listView->setModelColumn(0);

    connect(m_listView, &QAbstractItemView::doubleClicked, this, &SkinManageDialog::activated);
    connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SkinManageDialog::selectionChanged);
    connect(m_listView, &QWidget::customContextMenuRequested, this, &SkinManageDialog::show_context_menu);
    // The cape slot is called by hand because the combo's index has not changed, yet the cape
    // picture must be redrawn in its other shape.
    connect(m_elytraCB, &QCheckBox::stateChanged, this, [this](int state) {
        if (m_skinView)
            m_skinView->setElytraVisible(state == Qt::Checked);
        on_capeCombo_currentIndexChanged(m_capeCombo->currentIndex());
    });
    // A rename of the selected skin keeps it selected under its new name.
    connect(&m_skinList, &SkinList::skinRenamed, this, [this](const QString& from, const QString& to) {
        if (from == m_selectedSkinName)
            m_selectedSkinName = to;
    });
    // A reset drops the view's selection, so the row is found again by name. Setting the current
    // index runs selectionChanged, which brings preview, cape and model up to date. When the name
    // is gone, nothing is selected.
    connect(&m_skinList, &QAbstractItemModel::modelReset, this, [this] {
        const int row = m_skinList.getSkinIndex(m_selectedSkinName);
        if (row >= 0)
            m_listView->setCurrentIndex(m_skinList.index(row));
    });

    setupCapes();

    // Comes after setupCapes, because selecting a skin looks up its cape in m_capeRows; with that
    // map still empty the lookup would fall back to row 0.
    const int row = m_skinList.getSelectedAccountSkin();
    if (row >= 0)
        m_listView->setCurrentIndex(m_skinList.index(row));

    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_skinLayout->insertWidget(0, m_skinView ? static_cast<QWidget*>(m_skinView) : m_flatPreview);
}

// The model choice and the cape preview beside the skin.
void SkinManageDialog::buildModelAndCapeBoxes(QVBoxLayout* selected)
{
    auto* modelBox = new QGroupBox(tr("Model"), this);
    modelBox->setObjectName(QStringLiteral("modelBox"));
    modelBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* modelLayout = new QHBoxLayout(modelBox);
    modelLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_steveBtn = new QRadioButton(tr("Classic"), modelBox);
    m_steveBtn->setObjectName(QStringLiteral("steveBtn"));
    // Classic is checked before the slots are connected, so this first choice changes no skin.
    m_steveBtn->setChecked(true);
    m_alexBtn = new QRadioButton(tr("Slim"), modelBox);
    m_alexBtn->setObjectName(QStringLiteral("alexBtn"));
    modelLayout->addWidget(m_steveBtn);
    modelLayout->addWidget(m_alexBtn);
    selected->addWidget(modelBox, 1);

    auto* capeBox = new QGroupBox(tr("Cape"), this);
    capeBox->setObjectName(QStringLiteral("capeBox"));
    auto* capeLayout = new QVBoxLayout(capeBox);
    capeLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_elytraCB = new QCheckBox(tr("Preview Elytra"), capeBox);
    m_elytraCB->setObjectName(QStringLiteral("elytraCB"));
    capeLayout->addWidget(m_elytraCB);
    m_capeCombo = new QComboBox(capeBox);
    m_capeCombo->setObjectName(QStringLiteral("capeCombo"));
    m_capeCombo->setAccessibleName(tr("Cape"));
    capeLayout->addWidget(m_capeCombo);
    m_capeImage = new QLabel(capeBox);
    m_capeImage->setObjectName(QStringLiteral("capeImage"));
    m_capeImage->setScaledContents(false);
    m_capeImage->setAlignment(Qt::AlignCenter);
    // The picture is drawn to the room the label gets, so its size never
    // pushes the window past its minimum.
    m_capeImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Room for a readable cape at the window's smallest.
    const int line = m_capeImage->fontMetrics().height();
    // Five to eight is the shape of the 10 by 16 cape cut out in capePreview. With a line height
    // of 16 pixels the minimum is 80 by 128.
    m_capeImage->setMinimumSize(5 * line, 8 * line);
    capeLayout->addWidget(m_capeImage);
    selected->addWidget(capeBox, 3);
}

// The folder, reset and import buttons with the dialog buttons.
void SkinManageDialog::buildButtonRow(QVBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonsHLayout"));
    // The name decides the slot: "urlBtn" leads to on_urlBtn_clicked. Auto default is off because
    // push buttons in a dialog have it on, and Enter in the address line could then press one of
    // these.
    auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    button("openDirBtn", tr("Open Folder"));
    button("resetBtn", tr("Reset Skin"));
    m_urlLine = new QLineEdit(this);
    m_urlLine->setObjectName(QStringLiteral("urlLine"));
    m_urlLine->setAccessibleName(tr("Skin address or player name"));
    // Room for a whole player name and the start of an address: the window's
    // minimum width follows.
    m_urlLine->setMinimumWidth(24 * m_urlLine->fontMetrics().averageCharWidth());
    buttons->addWidget(m_urlLine, 3);
    button("urlBtn", tr("Import URL"));
    button("userBtn", tr("Import user"));
    button("fileBtn", tr("Import File"));
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // OK leads to the dialog's own accept(), which starts the upload and closes the dialog only
    // once that has ended.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &SkinManageDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->addWidget(m_buttonBox, 1);
    layout->addLayout(buttons);
}

SkinManageDialog::~SkinManageDialog()
{
    // Jobs still under way stop while the windows following them are whole;
    // what would have followed them here no longer runs.
    for (ProgressDialog* progress : findChildren<ProgressDialog*>()) {
        // Disconnected before the abort, since an abort can make the progress window report its
        // end and so run a callback on a dialog that is being destroyed.
        progress->disconnect(this);
        if (Task* job = progress->currentTask(); job && job->isRunning())
            job->abort();
    }
    // Deleted here, while m_skinList and the other members still exist. Left to the parent's
    // cleanup, the view would go only after them.
    delete m_skinView;
}

QString SkinManageDialog::capesFolder() const
{
    return FS::combinePath(m_skinList.folder(), QStringLiteral("capes"));
}

// Row 0 means no cape and carries an empty id; the account's capes follow. A cape's image comes
// from the data held in the profile, else from a file already in the capes folder, else from a
// download.
void SkinManageDialog::setupCapes()
{
    const MinecraftProfile& profile = m_account->accountData()->minecraftProfile;
    m_capeCombo->addItem(tr("No Cape"), QVariant());
    if (profile.currentCape.isEmpty())
        m_capeCombo->setCurrentIndex(0);

    const QString folder = capesFolder();
    // Built before it is known whether anything is missing. With needsDownload still false it is
    // never run and is released on return.
    auto job = makeShared<NetJob>(QStringLiteral("Download capes"), m_services.net->network());
    bool needsDownload = false;
    for (auto it = profile.capes.cbegin(); it != profile.capes.cend(); ++it) {
        // A cape id names a file only when it is a plain file name.
        if (!plainFileName(it->id))
            continue;
        const QString path = FS::combinePath(folder, it->id + QStringLiteral(".png"));
        // Data that decodes is also written to the capes folder and needs no download. If
        // decoding, making the folder or writing fails, the cape falls through to the file and
        // address check below.
        if (!it->data.isEmpty()) {
            QImage image;
            if (image.loadFromData(it->data, "PNG") && FS::makePath(QDir(folder)) && FS::write(path, it->data)) {
                m_capeImages.insert(it->id, image);
                continue;
            }
        }
        // A file that is already there is not fetched again, whatever its content.
        if (!QFileInfo::exists(path) && !it->url.isEmpty()) {
            job->addNetAction(Net::Request::makeFile(QUrl(it->url), path));
            needsDownload = true;
        }
    }
    // Capes start at 1, behind "No Cape". The counter has to move in step with addItem: three
    // capes get rows 1, 2 and 3, and selectionChanged relies on those numbers.
    int row = 1;
    for (auto it = profile.capes.cbegin(); it != profile.capes.cend(); ++it) {
        m_capeCombo->addItem(it->alias, it->id);
        m_capeRows.insert(it->id, row++);
    }
    // The rows are there at once, so the preselected skin finds its cape;
    // the images of downloaded capes come once the download ended.
    if (needsDownload)
        runJob(job, [this](bool) { loadCapeImages(); });
    else
        loadCapeImages();
}

// Runs after the downloads whether they succeeded or not, so capes that did arrive are still
// shown. Images already in m_capeImages are kept and not read from disk again.
void SkinManageDialog::loadCapeImages()
{
    const MinecraftProfile& profile = m_account->accountData()->minecraftProfile;
    const QString folder = capesFolder();
    for (auto it = profile.capes.cbegin(); it != profile.capes.cend(); ++it) {
        // The same name rule as in setupCapes: a cape whose id is no plain file name gets an empty
        // path and is not looked for on disk.
        const QString path = plainFileName(it->id) ? FS::combinePath(folder, it->id + QStringLiteral(".png")) : QString();
        if (!m_capeImages.contains(it->id) && !path.isEmpty() && QFileInfo::exists(path)) {
            // A file that does not decode gives a null image and is left out, so finding an id in
            // m_capeImages means there is a picture to draw.
            const QImage image(path);
            if (!image.isNull())
                m_capeImages.insert(it->id, image);
        }
        if (m_capeImages.contains(it->id))
            m_capeCombo->setItemIcon(m_capeRows.value(it->id), capePreview(m_capeImages.value(it->id), m_elytraCB->isChecked()));
    }
    // The shown cape may have just got its image.
    redrawCapeImage();
    // An id without an image, such as the empty one of "No Cape", yields a null QImage here.
    if (m_skinView)
        m_skinView->updateCape(m_capeImages.value(m_capeCombo->currentData().toString()));
}

// The outcome arrives only through "then", so work that depends on the job belongs there. With
// this dialog as the connection's context, the callback is dropped if the dialog goes first.
void SkinManageDialog::runJob(shared_qobject_ptr<Task> job, std::function<void(bool succeeded)> then)
{
    auto* progress = new ProgressDialog(this);
    progress->setDownloadCenter(m_services.downloadCenter);
    // The job lives as long as its window follows it; a dialog that goes
    // first stops it (see the destructor).
    connect(progress, &ProgressDialog::ended, this, [job, then = std::move(then)](bool succeeded) { then(succeeded); });
    // Started after the connection is made, so even a job that ends at once reaches the callback.
    // Only a plain pointer is passed; the callback's copy of the shared pointer keeps the job
    // alive.
    progress->runTask(job.get());
}

// Without elytra, the 10 by 16 pixels at (1, 1) are enlarged eight times to 80 by 128. Fast
// transformation keeps the pixel edges hard.
QPixmap SkinManageDialog::capePreview(const QImage& cape, bool elytra)
{
    if (!elytra)
        return QPixmap::fromImage(cape.copy(1, 1, 10, 16).scaled(80, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const QImage wing = cape.copy(34, 2, 12, 20);
    const QImage mirrored = wing.mirrored(true, false);
    // Two 12 pixel wings and a one pixel gap make 25 across: the first covers columns 0 to 11, the
    // mirrored one 13 to 24. The 14 extra rows leave 7 above and 7 below the 20 pixel wings, for
    // 34 in all.
    QImage canvas(2 * 12 + 1, 20 + 14, cape.format());
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read for scaling.
        QPainter painter(&canvas);
        painter.drawImage(0, 7, wing);
        painter.drawImage(13, 7, mirrored);
    }
    // Width is the limit here: 25 by 34 fitted into 84 by 128 becomes 84 by 114, so this picture
    // is less tall than the plain cape's 128.
    return QPixmap::fromImage(canvas.scaled(84, 128, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// Null when no skin has the selected name or its image is not valid, so callers must check. Code
// that runs later looks the skin up again by name instead of keeping this pointer.
SkinModel* SkinManageDialog::getSelectedSkin()
{
    SkinModel* skin = m_skinList.skin(m_selectedSkinName);
    return skin && skin->isValid() ? skin : nullptr;
}

// Null is accepted and leaves the old picture, so resizeEvent can pass on getSelectedSkin()
// unchecked.
void SkinManageDialog::refreshPreview(SkinModel* skin)
{
    if (!skin)
        return;
    if (m_skinView) {
        m_skinView->updateScene(skin);
    } else if (m_flatPreview) {
        m_flatPreview->setPixmap(
            QPixmap::fromImage(skin->previewImage()).scaled(m_flatPreview->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    }
}

// A change that selects nothing returns early and leaves m_selectedSkinName alone, so clearing the
// selection does not forget the skin.
void SkinManageDialog::selectionChanged(QItemSelection selected, QItemSelection)
{
    if (selected.isEmpty() || selected.first().indexes().isEmpty())
        return;
    const QString name = selected.first().indexes().first().data(Qt::UserRole).toString();
    if (name.isEmpty())
        return;
    // Set before the controls below are touched. Their slots write to the skin with this name, so
    // with the old name still in place the new skin's cape and model would end up in the previous
    // one.
    m_selectedSkinName = name;
    SkinModel* skin = getSelectedSkin();
    if (!skin)
        return;
    refreshPreview(skin);
    // A change of row runs the combo's slot, which stores that row's id in the skin. A cape that
    // is not among the account's rows lands on row 0, "No Cape".
    m_capeCombo->setCurrentIndex(m_capeRows.value(skin->capeId, 0));
    // Both calls are needed. Qt does not let the checked button of an exclusive pair be unchecked
    // directly, so for a slim skin this line does nothing when Classic is checked; checking Slim
    // next unchecks Classic and fires on_steveBtn_toggled(false).
    m_steveBtn->setChecked(skin->model() == SkinModel::Model::CLASSIC);
    m_alexBtn->setChecked(skin->model() == SkinModel::Model::SLIM);
}

// A double click picks the skin and starts the upload at once, as if OK had been pressed.
void SkinManageDialog::activated(QModelIndex index)
{
    m_selectedSkinName = index.data(Qt::UserRole).toString();
    accept();
}

// One slot serves both radio buttons, as they exclude each other: Classic going off means Slim
// came on. The model set here is what accept() later sends.
void SkinManageDialog::on_steveBtn_toggled(bool checked)
{
    SkinModel* skin = getSelectedSkin();
    if (!skin)
        return;
    skin->setModel(checked ? SkinModel::Model::CLASSIC : SkinModel::Model::SLIM);
    refreshPreview(skin);
}

void SkinManageDialog::redrawCapeImage()
{
    const QString id = m_capeCombo->currentData().toString();
    const QImage image = m_capeImages.value(id);
    if (image.isNull()) {
        m_capeImage->clear();
        return;
    }
    // The picture takes at most a third of the window each way and never more than the label has.
    // At 968 by 757 the limit is 323 by 252, so a plain cape is drawn 157 by 252 if the label has
    // that room.
    const QSize size = QSize(qRound(width() / 3.0), qRound(height() / 3.0)).boundedTo(m_capeImage->contentsRect().size());
    // Before the label has any room there is nothing to scale to, so it is cleared.
    if (size.isEmpty()) {
        m_capeImage->clear();
        return;
    }
    m_capeImage->setPixmap(capePreview(image, m_elytraCB->isChecked()).scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// The index is ignored and the combo's current data read instead, which lets the elytra check box
// call this slot directly.
void SkinManageDialog::on_capeCombo_currentIndexChanged(int)
{
    const QString id = m_capeCombo->currentData().toString();
    const QImage image = m_capeImages.value(id);
    redrawCapeImage();
    if (m_skinView)
        m_skinView->updateCape(image);
    // The choice is kept in the skin, and accept() compares it with the account's present cape.
    // "No Cape" is stored as an empty id.
    if (SkinModel* skin = getSelectedSkin()) {
        skin->capeId = id;
        refreshPreview(skin);
    }
}

void SkinManageDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The label holds a finished pixmap that does not stretch with it, so it is drawn anew for
    // each size. The same goes for the flat preview below.
    redrawCapeImage();
    if (!m_skinView)
        refreshPreview(getSelectedSkin());
}

// What has to wait for the user to close the box goes into "then", which runs whichever button was
// used. An empty function is allowed.
void SkinManageDialog::showMessage(const QString& title, const QString& text, bool critical, std::function<void()> then)
{
    QMessageBox* box = makeSelectableMessageBox(this, title, text, critical ? QMessageBox::Critical : QMessageBox::Warning);
    // Texts may carry a service's answer: never rendered as markup.
    box->setTextFormat(Qt::PlainText);
    openGuardedDialog(box, this, [then = std::move(then)](int) {
        if (then)
            then();
    }, {});
}

void SkinManageDialog::on_openDirBtn_clicked()
{
    // Made first, so that there is a folder to show even before the first skin was added.
    FS::makePath(QDir(m_skinList.folder()));
    m_services.auth->openBrowser(QUrl::fromLocalFile(m_skinList.folder()));
}

void SkinManageDialog::on_fileBtn_clicked()
{
    const QString filter = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).filterString();
    m_services.files->chooseFiles(this, tr("Select Skin Texture"), QString(), filter, this, [this](const QStringList& files) {
        if (files.isEmpty())
            return;
        // The answer is an error text, and an empty one means success.
        const QString error = m_skinList.installSkin(files.first());
        if (!error.isEmpty())
            showMessage(tr("Selected file is not a valid skin"), error, true);
    });
}

void SkinManageDialog::on_urlBtn_clicked()
{
    const QString text = m_urlLine->text();
    // An address ending in a slash has no file name and is refused below. Decoding can bring out a
    // backslash: "a%5Cb.png" becomes "a\b.png", of which only "b.png" is kept.
    const QUrl url(text, QUrl::TolerantMode);
    // The target is the last component of the decoded file name, directly in the skins folder.
    const QString fileName = url.fileName(QUrl::FullyDecoded).section(QLatin1Char('\\'), -1);
    if (!url.isValid() || !plainFileName(fileName)) {
        showMessage(tr("Invalid url"), tr("Invalid url"), true);
        return;
    }
    const QString target = FS::combinePath(m_skinList.folder(), fileName);

    const auto temporary = partFile(m_skinList.folder());
    auto job = makeShared<NetJob>(QStringLiteral("Download skin"), m_services.net->network());
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeFile(url, temporary->fileName()));
    // The lambda holds the temporary file, so it outlives this method and is removed on the early
    // returns. The address is captured as typed, since the line may have changed by the time a
    // message needs it.
    runJob(job, [this, temporary, text, target](bool succeeded) {
        // partFile has already created the file, so its existence proves nothing; a size of 0
        // means no data came.
        if (!succeeded || QFileInfo(temporary->fileName()).size() == 0) {
            showMessage(tr("URL is not a valid skin"), tr("Unable to download the skin: '%1'.").arg(text), true);
            return;
        }
        // Checked before the rename, so a bad download never takes the place of a skin with the
        // same name.
        if (!SkinModel(temporary->fileName()).isValid()) {
            showMessage(tr("URL is not a valid skin"), tr("Skin images must be 64x64 or 64x32 pixel PNG files."), true);
            return;
        }
        // A name without a suffix gets one: "steve" is stored as "steve.png", while "steve.png"
        // stays as it is.
        const QString finalPath = QFileInfo(target).suffix().isEmpty() ? target + QStringLiteral(".png") : target;
        if (!replaceWithDownload(temporary->fileName(), finalPath)) {
            showMessage(tr("URL is not a valid skin"), tr("Unable to download the skin: '%1'.").arg(text), true);
            return;
        }
        // The rename has used up the temporary name, so there is nothing left to remove under it.
        temporary->setAutoRemove(false);
        m_urlLine->clear();
        m_skinList.refresh();
    });
}

// Imports by player name in three jobs: name to id here, id to profile in fetchUserProfile, then
// the texture in downloadUserSkin. A failure in any of them ends in failUserImport.
void SkinManageDialog::on_userBtn_clicked()
{
    const QString name = m_urlLine->text();
    if (name.isEmpty())
        return;
    // The name becomes a file name and a path segment: refused before anything is sent.
    if (!plainFileName(name)) {
        failUserImport(name, tr("the name is not valid"));
        return;
    }
    // Each step needs the previous one's answer, so each runs on its own.
    auto [lookup, lookupReply] = Net::Request::makeByteArray(
        AuthUrls::minecraftApi(QStringLiteral("/minecraft/profile/lookup/name/") + QString::fromLatin1(QUrl::toPercentEncoding(name))));
    auto lookupJob = makeShared<NetJob>(QStringLiteral("Download user skin"), m_services.net->network(), 1);
    lookupJob->setAskRetry(false);
    lookupJob->addNetAction(lookup);
    // The request and its reply buffer are captured so that both still exist when the answer is
    // read. The request's own result is tested, and the job's flag is ignored.
    runJob(lookupJob, [this, name, lookup, lookupReply](bool) {
        QString id;
        if (lookup->wasSuccessful()) {
            const auto object = parseJsonObject(*lookupReply, QStringLiteral("Minecraft profile lookup"));
            id = object ? object->value(QStringLiteral("id")).toString() : QString();
            if (!object)
                qCritical() << "Couldn't get user UUID:" << object.error();
            else if (id.isEmpty())
                qCritical() << "Couldn't get user UUID:" << "user id is empty";
        } else {
            qCritical() << "Couldn't get user UUID:" << lookup->failReason();
        }
        // A failed request, an unreadable answer and an answer without an id all arrive here as an
        // empty id; the log tells them apart.
        if (id.isEmpty())
            failUserImport(name, tr("failed to get user UUID"));
        else
            fetchUserProfile(name, id);
    });
}

void SkinManageDialog::failUserImport(const QString& name, const QString& reason)
{
    showMessage(tr("Username not found"), tr("Unable to find the skin for '%1'\n because: %2.").arg(name, reason), true);
}

void SkinManageDialog::fetchUserProfile(const QString& name, const QString& id)
{
    auto [profileRequest, profileReply] = Net::Request::makeByteArray(sessionProfileUrl(id));
    auto profileJob = makeShared<NetJob>(QStringLiteral("Download user skin"), m_services.net->network(), 1);
    profileJob->setAskRetry(false);
    profileJob->addNetAction(profileRequest);
    runJob(profileJob, [this, name, profileRequest, profileReply](bool) {
        MinecraftProfile profile;
        // A failed request is put into the same result type the parser returns, so both kinds of
        // error share the check below.
        const auto parsed = profileRequest->wasSuccessful()
                                ? parseMinecraftProfileMojang(*profileReply, profile)
                                : std::expected<void, QString>(std::unexpected(profileRequest->failReason()));
        // A profile that parses but has no skin address also counts as a failure, as there would
        // be nothing to download.
        if (!parsed || profile.skin.url.isEmpty()) {
            qCritical() << "Couldn't get user profile:" << (parsed ? QStringLiteral("no skin") : parsed.error());
            failUserImport(name, tr("failed to get user profile"));
            return;
        }
        downloadUserSkin(name, profile);
    });
}

void SkinManageDialog::downloadUserSkin(const QString& name, const MinecraftProfile& profile)
{
    // The name must already have passed plainFileName, which on_userBtn_clicked sees to. An
    // existing skin called after the player is replaced.
    const QString target = FS::combinePath(m_skinList.folder(), name + QStringLiteral(".png"));
    const auto temporary = partFile(m_skinList.folder());
    auto textureJob = makeShared<NetJob>(QStringLiteral("Download user skin"), m_services.net->network(), 1);
    textureJob->setAskRetry(false);
    auto texture = Net::Request::makeFile(QUrl(profile.skin.url), temporary->fileName());
    textureJob->addNetAction(texture);
    runJob(textureJob, [this, name, profile, target, temporary, texture](bool) {
        QString reason;
        if (!texture->wasSuccessful()) {
            qCritical() << "Couldn't download skin:" << texture->failReason();
            reason = tr("failed to download skin");
        }
        SkinModel skin(temporary->fileName());
        if (!reason.isEmpty() || !skin.isValid()) {
            failUserImport(name, reason.isEmpty() ? tr("the skin is invalid") : reason);
            return;
        }
        if (!replaceWithDownload(temporary->fileName(), target)) {
            failUserImport(name, tr("failed to download skin"));
            return;
        }
        temporary->setAutoRemove(false);
        m_urlLine->clear();
        // A second model is made for the final path, because the one above was read from the
        // temporary name, which no longer exists after the rename.
        SkinModel imported(target);
        // The comparison ignores case, so "slim" and "SLIM" both match. Any other value, an empty
        // one included, gives the classic model.
        imported.setModel(profile.skin.variant.toUpper() == QLatin1String("SLIM") ? SkinModel::Model::SLIM : SkinModel::Model::CLASSIC);
        imported.url = profile.skin.url;
        // The player's cape is kept only if this account has an image for it, as capes are chosen
        // from the account's own.
        if (m_capeImages.contains(profile.currentCape))
            imported.capeId = profile.currentCape;
        // Hands the list the model, address and cape set above, which a plain refresh() would not
        // be told.
        m_skinList.updateSkin(&imported);
    });
}

// Uploads the selected skin, changes the cape if needed and reloads the account as one job. The
// dialog closes only after that job, or the message about its failure, has ended. With no skin
// selected it acts like Cancel.
void SkinManageDialog::accept()
{
    SkinModel* skin = m_skinList.skin(m_selectedSkinName);
    if (!skin) {
        reject();
        return;
    }
    // The file can vanish from the folder while the dialog is open, so it is looked for just
    // before the upload.
    if (!QFileInfo::exists(skin->path())) {
        showMessage(tr("Skin Upload"), tr("Skin file does not exist!"), false, [this] { reject(); });
        return;
    }
    const QString token = m_account->accountData()->accessToken();
    auto job = makeShared<NetJob>(QStringLiteral("Change skin"), m_services.net->network(), 1);
    const Net::Request::Ptr upload = SkinUpload::make(token, skin->path(), skin->getModelString());
    job->addNetAction(upload);
    Net::Request::Ptr cape;
    // An unchanged cape sends no request and leaves the pointer null, which the failure code below
    // has to allow for.
    if (skin->capeId != m_account->accountData()->minecraftProfile.currentCape) {
        cape = CapeChange::make(token, skin->capeId);
        job->addNetAction(cape);
    }
    // Queued behind the changes, so that the profile it fetches can already show them. The success
    // branch takes the skin's new address from that profile.
    const auto refresh = m_account->refresh();
    job->addTask(refresh);
    // The name is kept and not the skin pointer, because the list may change while the job runs;
    // the callback looks the skin up again.
    const QString name = m_selectedSkinName;
    runJob(job, [this, job, name, upload, cape, refresh](bool succeeded) {
        if (succeeded) {
            if (SkinModel* uploaded = m_skinList.skin(name))
                uploaded->url = m_account->accountData()->minecraftProfile.skin.url;
            // The base class is named on purpose: a plain accept() would start the upload again.
            QDialog::accept();
            return;
        }
        // Say why: the service's answer, else what failed on the way.
        QString why;
        // Steps are tested in the order they were queued, and the first that failed gives the
        // reason. isFinished() is asked first because a step behind a failed one may never have
        // run, which is not a failure of its own.
        if (upload->isFinished() && !upload->wasSuccessful())
            why = gameApiFailure(*upload);
        else if (cape && cape->isFinished() && !cape->wasSuccessful())
            why = gameApiFailure(*cape);
        else if (refresh && refresh->isFinished() && !refresh->wasSuccessful())
            why = refresh->failReason();
        // Covers the case where no single step gives a reason; the job's own text is the last
        // resort.
        if (why.isEmpty())
            why = job->failReason();
        const QString text = why.isEmpty() ? tr("Failed to upload skin!") : tr("Failed to upload skin!") + QStringLiteral("\n\n") + why;
        showMessage(tr("Skin Upload"), text, false, [this] { reject(); });
    });
}

void SkinManageDialog::on_resetBtn_clicked()
{
    // Works on the account's skin and leaves the files in the list alone. As in accept(), the
    // account is reloaded after the change and the base class closes the dialog.
    auto job = makeShared<NetJob>(QStringLiteral("Reset skin"), m_services.net->network(), 1);
    job->addNetAction(SkinDelete::make(m_account->accountData()->accessToken()));
    job->addTask(m_account->refresh());
    runJob(job, [this](bool succeeded) {
        if (succeeded)
            QDialog::accept();
        else
            showMessage(tr("Skin Delete"), tr("Failed to delete current skin!"), false, [this] { reject(); });
    });
}

void SkinManageDialog::show_context_menu(QPoint pos)
{
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed. The
    // two actions belong to the dialog and survive it.
    auto* menu = new QMenu(tr("Context menu"), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_renameAction);
    menu->addAction(m_deleteAction);
    menu->popup(m_listView->mapToGlobal(pos));
}

void SkinManageDialog::on_action_Rename_Skin_triggered()
{
    if (!m_selectedSkinName.isEmpty())
        m_listView->edit(m_listView->currentIndex());
}

void SkinManageDialog::on_action_Delete_Skin_triggered()
{
    if (m_selectedSkinName.isEmpty())
        return;
    const int row = m_skinList.getSkinIndex(m_selectedSkinName);
    if (row < 0)
        return;
    // The skin the account is wearing is refused before the question is asked.
    if (row == m_skinList.getSelectedAccountSkin()) {
        showMessage(tr("Delete error"), tr("Can not delete skin that is in use."), false);
        return;
    }
    // Copied out, because the answer comes later and the selection may have moved by then. The
    // callback deletes the skin that was asked about.
    const QString name = m_skinList.skin(m_selectedSkinName)->name();
    QMessageBox* box = makeSelectableMessageBox(this, tr("Confirm Deletion"), tr("You are about to delete \"%1\".\nAre you sure?").arg(name),
                                                QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    openGuardedDialog(box, this, [this, name](int answer) {
        // The skin may have gone from the folder while the question was open.
        if (answer == QMessageBox::Yes && m_skinList.getSkinIndex(name) >= 0)
            m_skinList.trashSkin(name);
    }, {});
}

// Gives the list its Del and F2 keys. During a rename the editor has the focus, so Del removes
// text there and not the skin. Returning true uses the key up; other events go on to the base
// class.
bool SkinManageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            on_action_Delete_Skin_triggered();
            return true;
        }
        if (key->key() == Qt::Key_F2) {
            if (!m_selectedSkinName.isEmpty())
                m_listView->edit(m_listView->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
