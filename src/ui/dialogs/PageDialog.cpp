#include "ui/dialogs/PageDialog.h"

#include "appearance/ScreenFit.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/SettingsCardDeck.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/BasePageProvider.h"
#include "ui/pages/PageContainer.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

SettingsObject* PageDialog::globalSettings() const
{
    return m_services.instances ? m_services.instances->settings() : nullptr;
}

PageDialog::ScreenSize& PageDialog::screenSize()
{
    static ScreenSize source = []() -> std::optional<QSize> {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry().size();
        return std::nullopt;
    };
    return source;
}

PageDialog::PageDialog(BasePageProvider* pageProvider, Services services, QString defaultId, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    setWindowTitle(pageProvider->dialogTitle());
    m_container = new PageContainer(pageProvider, std::move(defaultId), this);
    for (BasePage* page : m_container->getPages()) {
        if (auto* widget = dynamic_cast<QWidget*>(page))
            Quorvale::reflowSettingsPage(widget);
    }

    auto* layout = new QVBoxLayout;
    // The only default button is hidden, so Return in a page's field neither
    // saves nor closes.
    auto* hiddenDefault = new QPushButton(this);
    hiddenDefault->setDefault(true);
    hiddenDefault->hide();
    layout->addWidget(hiddenDefault);
    layout->addWidget(m_container);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    QPushButton* save = buttons->button(QDialogButtonBox::Ok);
    save->setText(tr("SAVE CHANGES"));
    save->setProperty("primary", true);
    QPushButton* close = buttons->button(QDialogButtonBox::Cancel);
    close->setText(tr("CLOSE"));
    QPushButton* help = buttons->button(QDialogButtonBox::Help);
    help->setText(tr("Help"));
    for (QPushButton* button : { save, close, help })
        button->setAutoDefault(false);
    buttons->setContentsMargins(0, 0, 6, 6);
    m_container->addButtons(buttons);

    connect(save, &QPushButton::clicked, this, &PageDialog::accept);
    connect(close, &QPushButton::clicked, this, &PageDialog::reject);
    connect(help, &QPushButton::clicked, m_container, &PageContainer::help);

    if (SettingsObject* settings = globalSettings()) {
        const QByteArray stored = settings->get(QStringLiteral("PagedGeometry")).toString().toUtf8();
        restoreGeometry(QByteArray::fromBase64(stored));
    }
    // The size rule wins over a stored size; a stored position stays.
    if (const std::optional<QSize> screen = screenSize()()) {
        setMinimumSize(std::min(screen->width(), 980), std::min(screen->height(), 650));
        resize(GuiUtil::sizeOnScreen(QSize(1160, 800), minimumSize(), QSize(0, 0), *screen));
    }
    // The rule counts no frame: the frame too stays on the screen, and the
    // pages scroll where that leaves too little room.
    Quorvale::Appearance::fitToScreen(this);
}

void PageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The size rule cannot know the frame; once shown, the whole frame is kept
    // inside the screen's available area.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { GuiUtil::keepOnScreen(this); });
}

void PageDialog::accept()
{
    if (approveClose())
        QDialog::accept();
}

void PageDialog::closeEvent(QCloseEvent* event)
{
    if (approveClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool PageDialog::approveClose()
{
    qDebug().noquote() << "Paged dialog close requested";
    if (!m_container->prepareToClose())
        return false;
    qDebug().noquote() << "Paged dialog close approved";
    if (SettingsObject* settings = globalSettings())
        settings->set(QStringLiteral("PagedGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
    qDebug().noquote() << "Paged dialog geometry saved";
    emit applied();
    return true;
}
