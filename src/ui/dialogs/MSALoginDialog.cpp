#include "ui/dialogs/MSALoginDialog.h"

#include "core/settings/SettingsObject.h"
#include "auth/AuthEnvironment.h"
#include "auth/AuthUrls.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "appearance/Motion.h"
#include "ui/dialogs/DialogHero.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <qrencode.h>

namespace {

bool isWebLink(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void fadeInLater(QWidget* widget, int ms)
{
    QTimer::singleShot(0, widget, [widget, ms] { Quorvale::fadeIn(widget, ms); });
}

}  // namespace

MSALoginDialog::MSALoginDialog(Services services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("quorvaleAccountDialog"));
    setWindowTitle(tr("Quorvale  /  Microsoft Account"));
    resize(440, 447);
    setMinimumWidth(500);
    setMinimumHeight(430);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    const DialogHero hero = makeDialogHero(this, tr("CONNECT MICROSOFT WITH A CODE"), QStringLiteral("quorvaleDialogTitle"), 42,
                                           QMargins(18, 14, 18, 14), 250);
    hero.title->setWordWrap(true);
    layout->insertWidget(0, hero.frame);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack, 1);

    buildLoadingPage();

    m_codePage = new QWidget(m_stack);
    m_codePage->setObjectName(QStringLiteral("mpPage"));
    auto* codeLayout = new QVBoxLayout(m_codePage);
    auto* qrRow = new QHBoxLayout;
    qrRow->addStretch();
    m_qr = new QLabel(m_codePage);
    m_qr->setObjectName(QStringLiteral("qr"));
    m_qr->setFixedSize(150, 150);
    m_qr->setScaledContents(true);
    m_qr->setAlignment(Qt::AlignCenter);
    m_qr->setAccessibleName(tr("QR code of the sign-in address"));
    qrRow->addWidget(m_qr);
    qrRow->addStretch();
    codeLayout->addLayout(qrRow);

    auto* codeRow = new QHBoxLayout;
    codeRow->addStretch();
    m_code = new QLabel(QStringLiteral("CODE"), m_codePage);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setTextFormat(Qt::PlainText);
    m_code->setCursor(Qt::IBeamCursor);
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setTextInteractionFlags(Qt::TextBrowserInteraction);
    {
        QFont form = m_code->font();
        form.setPointSize(30);
        form.setBold(true);
        QFont font;
        font.setPixelSize(QFontInfo(form).pixelSize());
        if (SettingsObject* settings = m_services.launch ? m_services.launch->globalSettings() : nullptr)
            font.setFamily(settings->get(QStringLiteral("ConsoleFont")).toString());
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        m_code->setFont(font);
    }
    codeRow->addWidget(m_code);
    auto* copy = new QPushButton(m_codePage);
    copy->setObjectName(QStringLiteral("copyCode"));
    copy->setFlat(true);
    copy->setIcon(QIcon::fromTheme(QStringLiteral("copy")));
    copy->setIconSize(QSize(22, 22));
    copy->setToolTip(tr("Copy code to clipboard"));
    copy->setAccessibleName(tr("Copy code to clipboard"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_code->text()); });
    codeRow->addWidget(copy);
    codeRow->addStretch();
    codeLayout->addLayout(codeRow);

    m_qrMessage = new QLabel(tr("Info"), m_codePage);
    m_qrMessage->setObjectName(QStringLiteral("qrMessage"));
    m_qrMessage->setTextFormat(Qt::RichText);
    m_qrMessage->setAlignment(Qt::AlignCenter);
    m_qrMessage->setWordWrap(true);
    // The link is for the mouse: with keyboard link navigation the label
    // held Tab on its link, so the keyboard never reached Cancel. The address
    // stays readable in the text.
    m_qrMessage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // Links go to the browser ourselves, and only web links.
    m_qrMessage->setOpenExternalLinks(false);
    connect(m_qrMessage, &QLabel::linkActivated, this, [this](const QString& link) {
        const QUrl url(link);
        if (isWebLink(url) && m_services.auth)
            m_services.auth->openBrowser(url);
    });
    codeLayout->addWidget(m_qrMessage);
    m_stack->addWidget(m_codePage);
    m_stack->setCurrentWidget(m_codePage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setText(tr("Cancel"));
    // Offered once a sign-in has failed.
    m_retry = buttons->addButton(tr("Try again"), QDialogButtonBox::ActionRole);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, &MSALoginDialog::startFlow);
    layout->addWidget(buttons);
    // The box hands its focus to its first button, the hidden Try again:
    // Tab, reaching the box after the code page, then stayed where it was.
    // Its buttons take the focus themselves, in the order they are laid out.
    buttons->setFocusProxy(nullptr);
}

// The page shown while the sign-in runs.
void MSALoginDialog::buildLoadingPage()
{
    m_loadingPage = new QWidget(m_stack);
    m_loadingPage->setObjectName(QStringLiteral("loadingPage"));
    auto* loading = new QVBoxLayout(m_loadingPage);
    loading->addStretch();
    m_loadingLabel = new QLabel(tr("Please wait..."), m_loadingPage);
    m_loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    m_loadingLabel->setTextFormat(Qt::PlainText);
    QFont big = m_loadingLabel->font();
    big.setPointSize(16);
    big.setBold(true);
    m_loadingLabel->setFont(big);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setWordWrap(true);
    loading->addWidget(m_loadingLabel);
    m_status = new QLabel(tr("Status"), m_loadingPage);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::RichText);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    loading->addWidget(m_status);
    loading->addStretch();
    m_progress = new QProgressBar(m_loadingPage);
    m_progress->setObjectName(QStringLiteral("quorvaleAuthProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    m_progress->setAccessibleName(tr("Signing in"));
    loading->insertWidget(2, m_progress);
    m_stack->addWidget(m_loadingPage);
}

MSALoginDialog::~MSALoginDialog()
{
    stopFlow();
}

void MSALoginDialog::signInNewAccount(Services services, QWidget* parent, QObject* context,
                                      std::function<void(MinecraftAccountPtr)> answer)
{
    auto* dialog = new MSALoginDialog(services, parent);
    openGuardedDialog(
        dialog, context ? context : dialog,
        [dialog, answer](int result) { answer(result == QDialog::Accepted ? dialog->account() : MinecraftAccountPtr()); },
        [answer] { answer({}); });
}

int MSALoginDialog::exec()
{
    startFlow();
    return QDialog::exec();
}

void MSALoginDialog::open()
{
    startFlow();
    QDialog::open();
}

void MSALoginDialog::startFlow()
{
    stopFlow();
    m_signedInWithoutGame = false;
    m_account = MinecraftAccount::createBlankMSA();
    m_flow = AuthFlow::Ptr(new AuthFlow(m_account->accountData(), AuthFlow::Action::DeviceCode));
    if (m_timing)
        m_flow->timing() = *m_timing;
    AuthFlow* flow = m_flow.get();
    connect(flow, &Task::failed, this, &MSALoginDialog::onDeviceCodeTaskFailed);
    connect(flow, &Task::succeeded, this, &MSALoginDialog::onSignedIn);
    connect(flow, &Task::aborted, this, &QDialog::reject);
    connect(flow, &Task::status, this, &MSALoginDialog::onDeviceFlowStatus);
    connect(flow, &AuthFlow::authorizeWithBrowserWithExtra, this, &MSALoginDialog::authorizeWithBrowserWithExtra);
    disconnect(m_cancel, nullptr, this, nullptr);
    m_cancel->setText(tr("Cancel"));
    m_cancelToFlow = connect(m_cancel, &QPushButton::clicked, flow, &AuthFlow::abort);
    if (!m_retry->isHidden()) {
        // Again from the start: busy until the flow reports.
        m_retry->hide();
        m_retry->setDefault(false);
        m_progress->show();
        m_loadingLabel->setText(tr("Please wait..."));
        m_status->setText(QString());
        showPage(m_loadingPage);
    }
    QMetaObject::invokeMethod(flow, &Task::start, Qt::QueuedConnection);
}

void MSALoginDialog::onSignedIn()
{
    if (m_account->ownsMinecraft()) {
        accept();
        return;
    }
    // Added all the same; the user learns why it has no game profile.
    m_signedInWithoutGame = true;
    disconnect(m_flow.get(), nullptr, this, nullptr);
    showPage(m_loadingPage);
    m_progress->hide();
    m_loadingLabel->setText(tr("Signed in"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setText(tr("This Microsoft account does not own Minecraft: Java Edition, so it has no game profile. "
                         "It is added and can play the demo. To play the full game, buy it with this account "
                         "and refresh the account."));
    disconnect(m_cancelToFlow);
    disconnect(m_cancel, nullptr, this, nullptr);
    m_cancel->setText(tr("OK"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel->setDefault(true);
    m_cancel->setFocus(Qt::OtherFocusReason);
}

void MSALoginDialog::done(int result)
{
    // The account signed in: closing the notice keeps it.
    if (m_signedInWithoutGame)
        result = QDialog::Accepted;
    // Escape and the title bar end the dialog too: no poll may outlive it.
    if (result != QDialog::Accepted)
        stopFlow();
    QDialog::done(result);
}

void MSALoginDialog::stopFlow()
{
    if (!m_flow)
        return;
    disconnect(m_flow.get(), nullptr, this, nullptr);
    disconnect(m_cancelToFlow);
    if (m_flow->isRunning())
        m_flow->abort();
}

void MSALoginDialog::showPage(QWidget* page)
{
    m_stack->setCurrentWidget(page);
    m_stack->adjustSize();
    m_stack->updateGeometry();
    adjustSize();
    // A page that hid the focused control leaves the keyboard on the buttons.
    QWidget* focus = focusWidget();
    if (!focus || !focus->isVisibleTo(this))
        (m_retry->isVisibleTo(this) ? m_retry : m_cancel)->setFocus(Qt::OtherFocusReason);
}

void MSALoginDialog::onDeviceFlowStatus(QString status)
{
    showPage(m_loadingPage);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setText(status);
}

void MSALoginDialog::authorizeWithBrowserWithExtra(QString url, QString code, int expiresIn)
{
    Q_UNUSED(expiresIn);
    showPage(m_codePage);
    QString target = url;
    if (url == AuthUrls::deviceLoginPage().toString() && !code.isEmpty())
        target = url + QStringLiteral("?otc=%1").arg(QString::fromUtf8(QUrl::toPercentEncoding(code)));

    m_code->setText(code);
    QPixmap pixmap(150, 150);
    pixmap.fill(Qt::white);
    paintQrCode(pixmap, target);
    m_qr->setPixmap(pixmap);

    // The address comes from the service: linked only when it is a web address, and escaped either way.
    const QString link = isWebLink(QUrl(target))
                             ? QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), url.toHtmlEscaped())
                             : url.toHtmlEscaped();
    m_qrMessage->setText(tr("Open %1 or scan the QR and enter the above code if needed.").arg(link));
    fadeInLater(m_codePage, 280);
}

void MSALoginDialog::onDeviceCodeTaskFailed(QString reason)
{
    if (m_flow)
        disconnect(m_flow.get(), nullptr, this, nullptr);
    showPage(m_loadingPage);
    // Nothing runs any more: the bar stops, the heading says so and the
    // reason is the message, in the window's own text colour.
    m_progress->hide();
    m_loadingLabel->setText(tr("Sign-in failed"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setText(reason.trimmed());
    disconnect(m_cancelToFlow);
    m_cancel->setText(tr("Close"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject, Qt::UniqueConnection);
    m_retry->show();
    m_retry->setDefault(true);
}

bool MSALoginDialog::paintQrCode(QPixmap& pixmap, const QString& text)
{
    const QByteArray data = text.toUtf8();
    QRcode* qr = QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr) {
        qWarning() << "Unable to encode" << text << "as QR code";
        return false;
    }
    const int n = qr->width;
    if (n > 0) {
        const int w = pixmap.width();
        const int h = pixmap.height();
        const qreal s = qMin(w / n, h / n) * 0.8;
        const qreal ox = (w - n * s) * 0.5;
        const qreal oy = (h - n * s) * 0.5;
        QPainter painter(&pixmap);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (qr->data[i * n + j] & 1)
                    painter.drawRect(QRectF(ox + j * s, oy + i * s, s, s));
    }
    QRcode_free(qr);
    return true;
}
