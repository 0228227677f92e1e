/*
 * Wraps the Java widget in a scroll area as a wizard page and moves its answers into the launcher
 * settings. The wizard calls initializePage on entry, which loads the widget, and validatePage on
 * leaving, which tests the answers and then stores them. A refusal may come with a question the
 * widget has opened; its later yes comes back as a signal, and the page then moves the wizard on
 * itself.
 */
#include "ui/setupwizard/JavaWizardPage.h"

#include "appearance/ContentWidth.h"
#include "core/settings/SettingsObject.h"
#include "ui/GuiUtil.h"
#include "ui/SettingsServices.h"
#include "ui/setupwizard/JavaWizardWidget.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWizard>

JavaWizardPage::JavaWizardPage(Services services, QWidget* parent) : BaseWizardPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("javaPage"));
    auto* layout = new QVBoxLayout(this);
    m_java_widget = new JavaWizardWidget(m_services);
    // A small wizard scrolls the Java rows instead of crushing them, down
    // only: the memory fields and their units stay whole.
    QScrollArea* scroll = GuiUtil::scrollingArea(m_java_widget, this);
    Quorvale::Appearance::keepContentWidth(scroll);
    layout->addWidget(scroll);
    // The question about going on without Java answers later: a yes goes on.
    connect(m_java_widget, &JavaWizardWidget::leaveWithoutJavaAllowed, this, [this] {
        QWizard* window = wizard();
        // The answer comes later, when the wizard may already show another page: moving on from
        // there would skip that one.
        if (!window || window->currentPage() != this)
            return;
        // Both ways out run validatePage again, which now gets WithoutJava and stores the
        // settings. On the last page there is no next, so the wizard is accepted instead.
        const QList<int> ids = window->pageIds();
        if (!ids.isEmpty() && window->currentId() == ids.last())
            window->accept();
        else
            window->next();
    });
    // Comes last because it also sets the texts of the Java widget, which must exist by then.
    retranslate();
}

JavaWizardPage::~JavaWizardPage() = default;

bool JavaWizardPage::wantsRefreshButton()
{
    return true;
}

void JavaWizardPage::refresh()
{
    m_java_widget->refresh();
}

void JavaWizardPage::initializePage()
{
    m_java_widget->initialize();
}

bool JavaWizardPage::validatePage()
{
    SettingsObject* s = m_services.settings ? m_services.settings->globalSettings() : nullptr;
    // Runs before the settings are looked at, so a page without settings still refuses and asks.
    const auto result = m_java_widget->validate();
    if (!s)
        return result != JavaWizardWidget::ValidationResult::Refused;
    // The automatic-Java answer is kept even when the page then refuses.
    s->set(QStringLiteral("AutomaticJavaSwitch"), m_java_widget->autoDetectJava());
    s->set(QStringLiteral("AutomaticJavaDownload"), m_java_widget->autoDownloadJava());
    s->set(QStringLiteral("UserAskedAboutAutomaticJavaDownload"), true);
    if (result == JavaWizardWidget::ValidationResult::Refused)
        return false;
    // Only a path whose test succeeded is stored. Going on without Java leaves the earlier
    // JavaPath alone.
    if (result == JavaWizardWidget::ValidationResult::Valid)
        s->set(QStringLiteral("JavaPath"), m_java_widget->javaPath());
    s->set(QStringLiteral("MinMemAlloc"), m_java_widget->minHeapSize());
    s->set(QStringLiteral("MaxMemAlloc"), m_java_widget->maxHeapSize());
    // Goes by whether the chosen Java has the field shown, so a size left over in the hidden field
    // is not stored.
    if (m_java_widget->permGenEnabled())
        s->set(QStringLiteral("PermGen"), m_java_widget->permGenSize());
    else
        s->reset(QStringLiteral("PermGen"));
    return true;
}

void JavaWizardPage::retranslate()
{
    setTitle(tr("Java"));
    setSubTitle(tr("Please select how much memory to allocate to instances and if Quorvale Launcher should manage Java automatically or manually."));
    m_java_widget->retranslate();
}
