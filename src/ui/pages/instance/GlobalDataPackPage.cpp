#include "ui/pages/instance/GlobalDataPackPage.h"

#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "ui/pages/BasePageContainer.h"
#include "ui/pages/instance/DataPackPage.h"

#include <QVBoxLayout>

GlobalDataPackPage::GlobalDataPackPage(MinecraftInstance* instance, Services services, QWidget* parent)
    : QWidget(parent), m_instance(instance), m_services(services), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);

    SettingsObjectPtr settings = m_instance->settings();
    if (auto enabled = settings->getSetting(QStringLiteral("GlobalDataPacksEnabled"))) {
        connect(enabled.get(), &Setting::SettingChanged, this, [this] {
            updateContent();
            if (ownerContainer)
                ownerContainer->refreshContainer();
        });
    }
    if (auto path = settings->getSetting(QStringLiteral("GlobalDataPacksPath")))
        connect(path.get(), &Setting::SettingChanged, this, [this] { updateContent(); });
}

QString GlobalDataPackPage::displayName() const
{
    return m_page ? m_page->displayName() : QString();
}

QIcon GlobalDataPackPage::icon() const
{
    return m_page ? m_page->icon() : QIcon();
}

QString GlobalDataPackPage::helpPage() const
{
    return m_page ? m_page->helpPage() : QString();
}

bool GlobalDataPackPage::shouldDisplay() const
{
    return m_instance->settings()->get(QStringLiteral("GlobalDataPacksEnabled")).toBool();
}

bool GlobalDataPackPage::apply()
{
    return m_page ? m_page->apply() : true;
}

void GlobalDataPackPage::opened()
{
    if (m_page)
        m_page->opened();
}

void GlobalDataPackPage::closed()
{
    if (m_page)
        m_page->closed();
}

void GlobalDataPackPage::setParentContainer(BasePageContainer* container)
{
    BasePage::setParentContainer(container);
    updateContent();
}

bool GlobalDataPackPage::isSelected() const
{
    return ownerContainer && ownerContainer->selectedPage() == this;
}

void GlobalDataPackPage::updateContent()
{
    if (m_page) {
        // The old page stops watching its folder before it goes.
        if (isSelected())
            m_page->closed();
        m_page->apply();
        m_layout->removeWidget(m_page);
        delete m_page;
        m_page = nullptr;
    }
    if (!shouldDisplay())
        return;
    DataPackFolderModel* model = m_instance->dataPackList();
    if (!model)
        return;
    m_page = new DataPackPage(m_instance, model, m_services);
    m_page->ownerContainer = ownerContainer;
    m_page->headerInfoHandler = [this](const QString& id, const QString& text) {
        if (headerInfoCallback())
            headerInfoCallback()(id, text);
    };
    if (isSelected())
        m_page->opened();
    m_layout->addWidget(m_page);
}
