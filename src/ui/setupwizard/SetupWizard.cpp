#include "ui/setupwizard/SetupWizard.h"

#include "buildconfig/BuildConfig.h"
#include "ui/setupwizard/BaseWizardPage.h"

#include <QAbstractButton>
#include <QEvent>

SetupWizard::SetupWizard(QWidget* parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("SetupWizard"));
    resize(620, 660);
    setMinimumSize(300, 400);
    setWizardStyle(QWizard::ClassicStyle);
    setOptions(QWizard::IndependentPages | QWizard::NoCancelButton | QWizard::HaveCustomButton1);
    retranslate();
    connect(this, &QWizard::currentIdChanged, this, &SetupWizard::pageChanged);
    // One connection for the life of the window: a click refreshes the page
    // that is current at that moment.
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        if (which != QWizard::CustomButton1)
            return;
        if (BaseWizardPage* page = getCurrentBasePage())
            page->refresh();
    });
}

SetupWizard::~SetupWizard() = default;

void SetupWizard::retranslate()
{
    setButtonText(QWizard::NextButton, tr("&Next >"));
    setButtonText(QWizard::BackButton, tr("< &Back"));
    setButtonText(QWizard::FinishButton, tr("&Finish"));
    setButtonText(QWizard::CustomButton1, tr("&Refresh"));
    setWindowTitle(tr("%1 Quick Setup").arg(BuildConfig.launcherDisplayName()));
}

BaseWizardPage* SetupWizard::getBasePage(int id)
{
    if (id == -1)
        return nullptr;
    return dynamic_cast<BaseWizardPage*>(page(id));
}

BaseWizardPage* SetupWizard::getCurrentBasePage()
{
    return dynamic_cast<BaseWizardPage*>(currentPage());
}

void SetupWizard::pageChanged(int id)
{
    BaseWizardPage* basePage = getBasePage(id);
    if (!basePage)
        return;
    if (basePage->wantsRefreshButton())
        setButtonLayout({ QWizard::CustomButton1, QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton });
    else
        setButtonLayout({ QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton });
    updateMinimum();
}

void SetupWizard::updateMinimum()
{
    // The fixed minimum is a floor: the wizard's own frame (the title, the
    // subtitle it wraps at a width of its choosing, the buttons) may need more.
    QSize smallest(300, 400);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->layout())
            smallest = smallest.expandedTo(child->minimumSizeHint());
    }
    if (smallest != minimumSize())
        setMinimumSize(smallest);
}

bool SetupWizard::event(QEvent* event)
{
    const bool handled = QWizard::event(event);
    // A page's parts may grow once the theme has sized them (a row of
    // choices that scrolls down only): the floor follows.
    if (event->type() == QEvent::LayoutRequest && currentPage())
        updateMinimum();
    return handled;
}

void SetupWizard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
