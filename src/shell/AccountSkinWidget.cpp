/*
 * Stores one PNG skin per account under the data root and shows it, turning in an OpenGL view or
 * flat in a label. setAccount and previewSkinFile load a SkinModel, which the widget owns, and
 * then ask makeGlView for the view. That can refuse while the window is inactive; the label then
 * stands in, and eventFilter tries again on activation. facePixmap works without a widget and
 * draws just the head from the same sources.
 */
#include "shell/AccountSkinWidget.h"

#include "core/FileSystem.h"
#include "auth/MinecraftAccount.h"
#include "shell/ShellServices.h"
#include "shell/SkinModel.h"
#include "shell/SkinOpenGLWindow.h"
#include "ui/GuiUtil.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QEasingCurve>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <array>

namespace {

QString skinsFolder(Quorvale::ShellServices* shell)
{
    return shell->dataRoot() + QStringLiteral("/account-skins");
}

// An empty result means that encoding failed. saveFile refuses empty bytes, so the failure
// surfaces there as a failed save.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// Through the atomic save file: a failed write leaves the old file whole.
bool saveFile(const QString& path, const QByteArray& bytes)
{
    if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return FS::write(path, bytes).has_value();
}

// An unreadable picture reports an invalid size and fails here too, so callers need no separate
// check for it.
bool isSkinSize(const QSize& size)
{
    return size.width() == 64 && (size.height() == 64 || size.height() == 32);
}

// The second-layer areas of the 64×64 skin layout.
const std::array<QRect, 6>& overlayAreas()
{
    // The first area is the hat. It holds the pixel (40, 8), where the front of the hat begins:
    // defaultAccountSkinPath probes that pixel and facePixmap draws from there.
    static const std::array<QRect, 6> areas{ QRect(32, 0, 32, 16), QRect(0, 32, 16, 16), QRect(16, 32, 24, 16),
                                                     QRect(40, 32, 16, 16), QRect(0, 48, 16, 16), QRect(48, 48, 16, 16) };
    return areas;
}

QImage drawDefaultSkin()
{
    QImage skin(64, 64, QImage::Format_ARGB32);
    skin.fill(QColor(QStringLiteral("#1a2926")));
    QPainter painter(&skin);
    painter.setPen(Qt::NoPen);
    // The second layer (hat, jacket, sleeves, trousers) stays transparent, as
    // in every skin: filled, the hat would hide the face.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode replaces pixels. Blended in the usual mode, a transparent fill would leave the
    // base colour standing.
    for (const QRect& overlay : overlayAreas())
        painter.fillRect(overlay, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const auto fill = [&](const char* colour, std::initializer_list<QRect> rects) {
        for (const QRect& rect : rects)
            painter.fillRect(rect, QColor(QString::fromLatin1(colour)));
    };
    // Later fills cover earlier ones, so their order matters. The left eye is light at x 9 and 10,
    // then the pupil darkens x 10 and leaves one light pixel at 9; the right eye does the same at
    // 13 and 14.
    fill("#26473a", { QRect(8, 8, 8, 8), QRect(20, 20, 8, 12) });
    fill("#3e8d62", { QRect(22, 22, 4, 8), QRect(8, 8, 8, 2) });
    fill("#96e5ae", { QRect(9, 11, 2, 1), QRect(13, 11, 2, 1) });
    fill("#0e1c19", { QRect(10, 11, 1, 1), QRect(14, 11, 1, 1) });
    fill("#5edb8f", { QRect(22, 22, 4, 1), QRect(23, 24, 2, 1) });
    return skin;
}

}  // namespace

namespace Quorvale {

// The hash turns an id of any length or characters into 64 hexadecimal digits, so it always makes
// a plain file name. The path is returned whether or not the file exists, and is empty for a null
// account.
QString accountSkinPath(ShellServices* shell, const MinecraftAccountPtr& account)
{
    if (!account)
        return {};
    const QByteArray key = QCryptographicHash::hash(account->internalId().toUtf8(), QCryptographicHash::Sha256).toHex();
    return skinsFolder(shell) + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".png");
}

// The path comes back even when the file could not be written, so callers still have to check that
// it exists or loads.
QString defaultAccountSkinPath(ShellServices* shell)
{
    const QString path = skinsFolder(shell) + QStringLiteral("/cache/quorvale-default.png");
    // Earlier builds wrote the default with an opaque hat over the face.
    const auto faceless = [&path] {
        const QImage old(path);
        // A default drawn by drawDefaultSkin has alpha 0 at this pixel, so it is kept and not
        // written again on each call.
        return !old.isNull() && qAlpha(old.pixel(40, 8)) == 255 && old.pixelColor(40, 8) == QColor(0x1a, 0x29, 0x26);
    };
    if (!QFileInfo::exists(path) || faceless())
        saveFile(path, pngBytes(drawDefaultSkin()));
    return path;
}

bool importAccountSkin(ShellServices* shell, const MinecraftAccountPtr& account, const QString& pngPath, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!account)
        return fail(QObject::tr("Select an account first."));
    const QString invalid = QObject::tr("Choose a valid 64×64 or 64×32 PNG Minecraft skin.");
    QImageReader reader(pngPath);
    reader.setAutoTransform(false);
    // The size is asked for before read() decodes the picture, so one of the wrong size is refused
    // without being loaded whole.
    if (reader.format().toLower() != "png" || !isSkinSize(reader.size()))
        return fail(invalid);
    const QImage image = reader.read();
    // The reader forgets its format once it has read: ask the file again.
    if (QImageReader::imageFormat(pngPath).toLower() != "png" || image.isNull() || !isSkinSize(image.size()))
        return fail(invalid);
    // The decoded image is encoded anew instead of copying the chosen file. An earlier skin of
    // this account is replaced.
    if (!saveFile(accountSkinPath(shell, account), pngBytes(image)))
        return fail(QObject::tr("Could not save the skin for this profile."));
    return true;
}

void removeAccountSkin(ShellServices* shell, const MinecraftAccountPtr& account)
{
    // A file that is not there is no error. The copy in the cache folder and the shared default
    // are left in place.
    if (account)
        QFile::remove(accountSkinPath(shell, account));
}

}  // namespace Quorvale

AccountSkinWidget::AccountSkinWidget(Services services, QWidget* parent) : QWidget(parent), m_services(services)
{
    Q_ASSERT(m_services.shell);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fallbackLabel = new QLabel(tr("No skin available"), this);
    fallbackLabel->setObjectName(QStringLiteral("quorvaleSkinFallback"));
    fallbackLabel->setAlignment(Qt::AlignCenter);
    // The 3-D view comes with the first skin to show: an OpenGL widget costs
    // the window its driver and a composed first paint.
    layout->addWidget(fallbackLabel);
}

// Returns true once glView exists, which it then does for the rest of the widget's life. On false
// the caller has to show the flat picture.
bool AccountSkinWidget::makeGlView()
{
    if (glView)
        return true;
    // The first OpenGL view makes Qt give the window a new native window,
    // shown anew: behind another window (the accounts page after the first
    // account) it came to the front and took the keyboard. The flat picture
    // stands in until the window is active again.
    QWidget* top = window();
    if (top->isVisible() && !top->isActiveWindow()) {
        if (!m_waitingForWindow) {
            m_waitingForWindow = true;
            top->installEventFilter(this);
        }
        return false;
    }
    if (!SkinOpenGLWindow::hasOpenGL())
        return false;
    // The new native window would otherwise be placed anew, partly off screen.
    GuiUtil::pinToCurrentPlace(top);
    glView = new SkinOpenGLWindow(this, QColor(0, 0, 0, 0), this);
    // A maximised or full-screen window is the desktop's to place.
    if (top->isVisible() && !(top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        QTimer::singleShot(0, top, [top] { GuiUtil::keepOnScreen(top); });
    glView->setMinimumHeight(160);
    // Hidden until a caller has a model to show in it.
    glView->hide();
    layout()->removeWidget(fallbackLabel);
    layout()->addWidget(glView);
    return true;
}

AccountSkinWidget::~AccountSkinWidget()
{
    delete model;
}

bool AccountSkinWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Acts once: the flag and the filter are both cleared at the first activation, and makeGlView
    // sets them again if it has to wait once more.
    if (m_waitingForWindow && watched == window() && event->type() == QEvent::WindowActivate) {
        m_waitingForWindow = false;
        watched->removeEventFilter(this);
        // From the event loop: the window is in the middle of its activation.
        QTimer::singleShot(0, this, [this] {
            // The model may have been dropped between the activation and this call, for instance
            // by setAccount(nullptr).
            if (model && makeGlView())
                showModelInView();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// Needs both glView and model; callers go through makeGlView first.
void AccountSkinWidget::showModelInView()
{
    fallbackLabel->hide();
    glView->show();
    glView->updateScene(model);
}

// Takes ownership of next; null just clears. The old model is deleted first, so next must not be
// the current one.
void AccountSkinWidget::replaceModel(SkinModel* next)
{
    delete model;
    model = next;
}

// Looks for the account's own file first, then the skin bytes in its account data, then the
// default. A null account has an empty path and ends with no model and the text that asks for an
// account.
void AccountSkinWidget::setAccount(const MinecraftAccountPtr& account)
{
    replaceModel(nullptr);
    QString candidate = Quorvale::accountSkinPath(m_services.shell, account);
    if (account && !QFileInfo::exists(candidate)) {
        const QByteArray data = account->accountData()->minecraftProfile.skin.data;
        if (!data.isEmpty()) {
            candidate = skinsFolder(m_services.shell) + QStringLiteral("/cache/") + QFileInfo(candidate).fileName();
            // The result is not needed: if the write fails, a copy cached earlier still serves,
            // and without one the check below picks the default.
            saveFile(candidate, data);
        }
        if (!QFileInfo::exists(candidate))
            candidate = Quorvale::defaultAccountSkinPath(m_services.shell);
    }
    if (!candidate.isEmpty() && QFileInfo::exists(candidate)) {
        auto* loaded = new SkinModel(candidate);
        if (loaded->isValid())
            model = loaded;
        else
            delete loaded;
    }
    if (model)
        makeGlView();
    fallbackLabel->setText(account ? tr("No skin available") : tr("Select an account"));
    fallbackLabel->setVisible(!glView || !model);
    if (!glView) {
        // Setting a pixmap clears the label's text, which is why the text is set again below when
        // there is no model.
        fallbackLabel->setPixmap(model ? QPixmap::fromImage(model->previewImage().scaled(140, 140, Qt::KeepAspectRatio, Qt::FastTransformation))
                                       : QPixmap());
        if (!model)
            fallbackLabel->setText(account ? tr("No skin available") : tr("Select an account"));
        return;
    }
    glView->setVisible(model);
    if (!model)
        return;
    QTimer::singleShot(0, glView, [this] { glView->updateScene(model); });
    // A short turn into place, quick at first: the yaw goes from 88 to 64 degrees and, with the
    // cubic curve, has reached 67 at half time.
    auto* intro = new QVariantAnimation(glView);
    intro->setDuration(560);
    intro->setEasingCurve(QEasingCurve::OutCubic);
    intro->setStartValue(88.0);
    intro->setEndValue(64.0);
    connect(intro, &QVariantAnimation::valueChanged, glView, [this](const QVariant& value) {
        glView->yaw = value.toFloat();
        glView->pitch = 7.0f;
        glView->update();
    });
    intro->start(QAbstractAnimation::DeleteWhenStopped);
}

// Shows a file without storing it for an account. On false the model shown before is still in
// place, since it is replaced only after the new one has proved valid.
bool AccountSkinWidget::previewSkinFile(const QString& path)
{
    QImageReader reader(path);
    if (!isSkinSize(reader.size()))
        return false;
    auto* loaded = new SkinModel(path);
    if (!loaded->isValid()) {
        delete loaded;
        return false;
    }
    replaceModel(loaded);
    if (makeGlView()) {
        showModelInView();
    } else {
        fallbackLabel->show();
        fallbackLabel->setPixmap(QPixmap::fromImage(model->previewImage()));
    }
    return true;
}

QPixmap AccountSkinWidget::facePixmap(Quorvale::ShellServices* shell, const MinecraftAccountPtr& account, int size)
{
    if (!account)
        return {};
    QImage source(Quorvale::accountSkinPath(shell, account));
    // A missing file and an unreadable one both give a null image, so either moves on to the next
    // source. Unlike setAccount, the account's bytes are decoded in memory and not cached.
    if (source.isNull()) {
        const QByteArray data = account->accountData()->minecraftProfile.skin.data;
        if (!data.isEmpty())
            source.loadFromData(data, "PNG");
    }
    if (source.isNull())
        source = QImage(Quorvale::defaultAccountSkinPath(shell));
    QPixmap face(8, 8);
    face.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is scaled.
        QPainter painter(&face);
        painter.drawImage(QPoint(0, 0), source, QRect(8, 8, 8, 8));
        // The hat layer goes over the face, which shows through wherever the hat is transparent.
        painter.drawImage(QPoint(0, 0), source, QRect(40, 8, 8, 8));
    }
    // Fast scaling keeps the pixels hard-edged: at size 32 each skin pixel becomes a 4×4 block.
    return face.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
}
