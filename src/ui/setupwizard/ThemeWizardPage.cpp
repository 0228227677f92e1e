#include "ui/setupwizard/ThemeWizardPage.h"

#include "appearance/ContentWidth.h"
#include "ui/GuiUtil.h"

#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

ThemeWizardPage::ThemeWizardPage(AppearanceWidget::Services services, QWidget* parent)
    : BaseWizardPage(parent), m_widget(services, true)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A small wizard scrolls the choices instead of crushing them: the
    // widget is as wide as its rows need, and so is the wizard.
    m_widget.layout()->setSizeConstraint(QLayout::SetMinimumSize);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(&m_widget);
    contentLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QScrollArea* scroll = GuiUtil::scrollingArea(content, this);
    // Scrolled down only: the Theme and Icons rows and their folder buttons stay whole.
    Quorvale::Appearance::keepContentWidth(scroll);
    layout->addWidget(scroll);
    // Set once: a language change relabels only the embedded widget.
    setTitle(tr("Appearance"));
    setSubTitle(tr("Select theme and icons to use"));
}

// The member widget goes before the page and leaves its parent on its own.
ThemeWizardPage::~ThemeWizardPage() = default;

bool ThemeWizardPage::validatePage()
{
    return true;
}

void ThemeWizardPage::retranslate()
{
    m_widget.retranslateUi();
}
