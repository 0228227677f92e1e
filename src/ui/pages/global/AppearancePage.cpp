#include "ui/pages/global/AppearancePage.h"

#include "appearance/Appearance.h"
#include "ui/GuiUtil.h"

#include <QLayout>
#include <QPushButton>

AppearancePage::AppearancePage(Services services, QWidget* parent)
    : AppearanceWidget({ .settings = services.settings }, false, parent)
{
    layout()->setContentsMargins(0, 0, 6, 0);
    GuiUtil::insetPage(this);
    // Its rows keep their size hints; the settings window scrolls the page
    // when it is smaller.
    setProperty("quorvaleScrollingPage", true);
    // "&&" so the ampersand shows instead of marking a shortcut.
    const QString text = tr("OPEN APPEARANCE STUDIO · COLORS, NAME & TRANSPARENCY");
    auto* studio = new QPushButton(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")), this);
    studio->setObjectName(QStringLiteral("appearanceStudioButton"));
    layout()->addWidget(studio);
    connect(studio, &QPushButton::clicked, this,
            [this, choosers = services.choosers] { Quorvale::Appearance::showStudio(this, choosers); });
}

bool AppearancePage::apply()
{
    applySettings();
    return true;
}

void AppearancePage::retranslate()
{
    retranslateUi();
}
