/*
 * Builds and wires the widgets of a modpack page, decides which pack versions are listed, and
 * turns pack details into rich text. setupUi has to run first, since the other form methods work
 * on the widgets it creates. It leaves most texts empty for the page to fill in, and its first
 * splitter pane is an empty widget whose place a filter panel takes. The ModpackPages functions
 * keep no state: they work only on the pack, versions and filter handed to them.
 */
#include "ui/pages/modplatform/ModpackPageForm.h"

#include "core/PinnedGame.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/pages/PageBoxes.h"
#include "ui/widgets/ProgressWidget.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/ProjectItemDelegate.h"
#include "ui/widgets/ElidingComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

void ModpackPageForm::setupUi(QWidget* page, const QString& objectName, bool withNote, Net::Environment* net)
{
    // A name the page already has is kept; objectName is only the default.
    if (page->objectName().isEmpty())
        page->setObjectName(objectName);
    page->resize(800, 600);
    verticalLayout = new QVBoxLayout(page);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    if (withNote) {
        label_2 = new QLabel(page);
        label_2->setObjectName(QStringLiteral("label_2"));
        QFont italic = label_2->font();
        italic.setItalic(true);
        label_2->setFont(italic);
        label_2->setAlignment(Qt::AlignCenter);
        label_2->setWordWrap(true);
        verticalLayout->addWidget(label_2);
    }
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    filterButton = new QPushButton(page);
    filterButton->setObjectName(QStringLiteral("filterButton"));
    horizontalLayout->addWidget(filterButton);
    searchEdit = new QLineEdit(page);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setAccessibleName(QStringLiteral("Search"));
    horizontalLayout->addWidget(searchEdit);
    // The row was made without a parent; adding it here gives it to the page's layout, which then
    // owns it.
    verticalLayout->addLayout(horizontalLayout);

    splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(QStringLiteral("splitter"));
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->setSizePolicy(expanding);
    // Fills pane 0 until the first filter panel comes: replaceWidget swaps a pane that exists and
    // cannot add one.
    widget = new QWidget(splitter);
    widget->setObjectName(QStringLiteral("widget"));
    packView = new QListView(splitter);
    packView->setObjectName(QStringLiteral("packView"));
    packView->setAccessibleName(QCoreApplication::translate("ModpackPage", "Modpacks"));
    packView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    packView->setAlternatingRowColors(true);
    packView->setIconSize(QSize(48, 48));
    packView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    packDescription = new ProjectDescriptionPage({ .net = net }, splitter);
    packDescription->setObjectName(QStringLiteral("packDescription"));
    packDescription->setAccessibleName(QCoreApplication::translate("ModpackPage", "Description"));
    // The view opens web links itself and nothing else.
    splitter->addWidget(widget);
    // The three widgets are panes already, through their parent. Adding one again moves it to the
    // end, so these calls, made in this order, fix the order of filter, list and description.
    splitter->addWidget(packView);
    splitter->addWidget(packDescription);
    verticalLayout->addWidget(splitter);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    sortByBox = new QComboBox(page);
    sortByBox->setObjectName(QStringLiteral("sortByBox"));
    hboxLayout->addWidget(sortByBox);
    label = new QLabel(page);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hboxLayout->addWidget(label);
    versionSelectionBox = new ElidingComboBox(page);
    versionSelectionBox->setObjectName(QStringLiteral("versionSelectionBox"));
    // Versions arrive after the box is first shown: it takes the row's free
    // width and room for a long version name, instead of its first size.
    versionSelectionBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    versionSelectionBox->setMinimumContentsLength(24);
    hboxLayout->addWidget(versionSelectionBox, 1);
    label->setBuddy(versionSelectionBox);
    verticalLayout->addLayout(hboxLayout);

    // Each call puts its second widget right after its first, so the calls form a chain and have
    // to stay in this order.
    QWidget::setTabOrder(searchEdit, packView);
    QWidget::setTabOrder(packView, packDescription);
    QWidget::setTabOrder(packDescription, sortByBox);
    QWidget::setTabOrder(sortByBox, versionSelectionBox);
}

void ModpackPageForm::wire(QWidget* page, QTimer& searchTimer, ProgressWidget& progress, int progressIndex,
                           const QString& metaEntry, const std::function<void()>& search)
{
    versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (auto* list = qobject_cast<QAbstractItemView*>(versionSelectionBox->view()))
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    searchTimer.setTimerType(Qt::CoarseTimer);
    searchTimer.setSingleShot(true);
    QObject::connect(&searchTimer, &QTimer::timeout, page, search);
    // textEdited comes from typing only, so text set by code starts no timer. The timer is
    // captured by reference and has to live as long as the field can be edited.
    QObject::connect(searchEdit, &QLineEdit::textEdited, page, [&searchTimer] {
        if (searchTimer.isActive())
            searchTimer.stop();
        // Each edit starts the wait anew: edits at 0, 200 and 400 ms give one search, at 750 ms.
        searchTimer.start(350);
    });

    progress.setHideOnFinish(true);
    progress.setFixedHeight(24);
    progress.setProgressFormat(QString());
    // The index counts the layout's items from the top. Without a note, 0 is above the search row
    // and 1 lies between it and the splitter; a note moves both down by one.
    verticalLayout->insertWidget(progressIndex, &progress);

    // The view does not own its delegate, so the page is made its parent and deletes it.
    packView->setItemDelegate(new ProjectItemDelegate(page));
    packDescription->setMetaEntry(metaEntry);
}

ModFilterWidget* ModpackPageForm::replaceFilterPanel(ModFilterWidget*& panel, bool extended, ModFilterWidget::Services services)
{
    auto* fresh = ModFilterWidget::create(services, nullptr, extended);
    delete panel;
    panel = fresh;
    QWidget* old = splitter->replaceWidget(0, panel);
    if (old && old != panel)
        old->deleteLater();
    return panel;
}

namespace ModpackPages {

void keepVersions(QList<ModPlatform::IndexedVersion>& versions, ModFilterWidget& filter)
{
    // remove_if moves the kept versions forward in their old order and erase drops the tail, so
    // the list keeps the order it arrived in. An empty list stays empty.
    versions.erase(std::remove_if(versions.begin(), versions.end(),
                                  [&filter](const auto& v) { return !keepsVersion(v, *filter.currentFilter()); }),
                   versions.end());
}

void mergeInfo(ModPlatform::IndexedPack& pack, const ModPlatform::IndexedPack& info)
{
    // Taken out first because the assignment below overwrites every field. The list and its flag
    // travel together: a fetched list must not end up marked as not loaded, nor an unfetched one
    // as loaded.
    auto versions = std::move(pack.versions);
    const bool loaded = pack.versionsLoaded;
    pack = info;
    pack.versions = std::move(versions);
    pack.versionsLoaded = loaded;
}

bool isPinnedVersion(const ModPlatform::IndexedVersion& version)
{
    // Both marks have to be on the same version, but others may stand beside them: one for 1.21.10
    // and 1.21.11 with Fabric and Quilt passes, one for 1.21.11 with Quilt alone does not.
    return version.gameVersions.contains(QString(Fabric12111::gameVersion))
        && version.loaders.testFlag(ModPlatform::Fabric);
}

bool keepsVersion(const ModPlatform::IndexedVersion& version, const ModFilterWidget::Filter& filter)
{
    if (!isPinnedVersion(version))
        return false;
    // Loaders are flags, so one in common is enough, and a filter without loaders skips the test.
    // The version's own set is not empty here, as the pin's test has found Fabric in it.
    if (filter.loaders && version.loaders && !(filter.loaders & version.loaders))
        return false;
    // No release types in the filter means no limit; otherwise the version's type has to be one of
    // them.
    if (!filter.releaseTypes.empty()
        && std::find(filter.releaseTypes.begin(), filter.releaseTypes.end(), version.versionType) == filter.releaseTypes.end())
        return false;
    // One shared game version is enough, but it comes on top of the pin: a filter for 1.21.10
    // alone keeps only versions marked for both 1.21.10 and 1.21.11. Versions are compared as
    // text, so the spelling has to match exactly.
    if (!filter.gameVersions.empty()) {
        const bool any = std::any_of(filter.gameVersions.begin(), filter.gameVersions.end(), [&](const Version& wanted) {
            return version.gameVersions.contains(wanted.toString());
        });
        if (!any)
            return false;
    }
    return true;
}

QString titleAndAuthors(const ModPlatform::IndexedPack& pack, const QString& by)
{
    // Names are the service's text: escaped, so they show as written.
    const QString name = pack.name.toHtmlEscaped();
    // Escaping covers double quotes too, so an address cannot end the href early. Both values go
    // into one arg call, which fills the markers in a single pass: a "%20" in the address would be
    // taken for a marker by a second, chained arg.
    QString text = pack.websiteUrl.isEmpty()
        ? name
        : QStringLiteral("<a href=\"%1\">%2</a>").arg(pack.websiteUrl.toHtmlEscaped(), name);
    if (!pack.authors.isEmpty()) {
        QStringList names;
        for (const auto& author : pack.authors) {
            const QString authorName = author.name.toHtmlEscaped();
            names << (author.url.isEmpty()
                          ? authorName
                          : QStringLiteral("<a href=\"%1\">%2</a>").arg(author.url.toHtmlEscaped(), authorName));
        }
        // The "by" text goes in unescaped, so it has to be valid rich text already, including any
        // blanks around it.
        text += QStringLiteral("<br>") + by + names.join(QStringLiteral(", "));
    }
    return text;
}

QString externalLinks(const QString& heading, const QList<std::pair<QString, QString>>& labelledUrls)
{
    QString text;
    // Each label needs a %1 for its address; arg fills every %1, so a label may use the address
    // both as link target and as link text. Labels and heading go in unescaped.
    for (const auto& [label, url] : labelledUrls) {
        if (!url.isEmpty())
            text += QStringLiteral("- ") + label.arg(url.toHtmlEscaped()) + QStringLiteral("<br>");
    }
    // The heading is added only after this test, so a pack without links gets no bare heading.
    if (text.isEmpty())
        return {};
    return QStringLiteral("<br><br>") + heading + QStringLiteral("<br>") + text;
}

void showError(QWidget* parent, const QString& title, const QString& reason)
{
    auto* box = makeSelectableMessageBox(parent, title, reason, QMessageBox::Critical, QMessageBox::Ok);
    // The reason comes from the network or the service: shown as written.
    box->setTextFormat(Qt::PlainText);
    showNotice(box);
}

}  // namespace ModpackPages
