/*
 * Shows a set of pages one at a time, with a strip to choose from, a search field and a picker for
 * the sections within a page. A choice moves the strip's current row; currentChanged() maps that
 * filtered row to the page list and showPage() does the actual switch, so selectPage() and the
 * group tabs only move the row. Each page carries its row in the list and its index in the stack,
 * which differ and must not be mixed up. enableWorkspaceShell() optionally replaces the header
 * with four group tabs that narrow the strip further. The page list must keep its order once the
 * constructor has numbered it.
 */
#include "ui/pages/PageContainer.h"

#include "buildconfig/BuildConfig.h"
#include "appearance/Motion.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/BasePageProvider.h"
#include "ui/pages/PageEntryFilterModel.h"
#include "ui/pages/PageModel.h"
#include "ui/pages/PageView.h"
#include "ui/pages/PageViewDelegate.h"
#include "ui/pages/WorkspaceGroups.h"

#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// Tab texts of the workspace groups, in group order.
QString workspaceTabText(int group)
{
    // Group 3 falls to the default; enableWorkspaceShell() creates tabs for 0 to 3 only.
    switch (group) {
        case 0:
            return PageContainer::tr("OVERVIEW");
        case 1:
            return PageContainer::tr("CONTENT");
        case 2:
            return PageContainer::tr("WORLDS & MEDIA");
        default:
            return PageContainer::tr("DIAGNOSTICS");
    }
}

// A button takes '&' as a mnemonic mark; doubled, it shows as itself.
QString buttonText(const QString& text)
{
    // "WORLDS & MEDIA" becomes "WORLDS && MEDIA", which the button draws with a single ampersand.
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// What Qt sends a widget, and each widget in it, the first time it is shown
// or drawn: the move and the resize it missed while hidden.
void sendPendingGeometryEvents(QWidget* widget)
{
    // The flag is cleared after the event, or Qt would send the same event again when the widget
    // is first shown or drawn. A widget gets its events before its children do, because its resize
    // may lay them out anew.
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        QMoveEvent move(widget->pos(), widget->pos());
        QCoreApplication::sendEvent(widget, &move);
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    // A handler may delete widgets of the page meanwhile.
    QList<QPointer<QWidget>> inner;
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            inner.append(childWidget);
    for (const QPointer<QWidget>& child : inner)
        if (child)
            sendPendingGeometryEvents(child);
}

// A page of fixed rows that asks for it ("quorvaleScrollingPage") scrolls
// once the window is smaller than the page's minimum, instead of being
// crushed below its controls' size hints.
QWidget* scrolledIfAsked(QWidget* page)
{
    if (!page->property("quorvaleScrollingPage").toBool())
        return page;
    // The constructor has already made the container the page's parent, so the scroll area starts
    // out there too. setWidget() then moves the page inside, and the stack holds the scroll area
    // in the page's place.
    auto* scroll = new QScrollArea(page->parentWidget());
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow with the viewport; scroll bars appear only once the viewport is smaller
    // than the page's minimum.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(page);
    return scroll;
}

} // namespace

PageContainer::PageContainer(BasePageProvider* provider, QString defaultId, QWidget* parent) : QWidget(parent)
{
    // Both models must exist before buildLayout(), which connects the search field to the filter.
    filterModel = new PageEntryFilterModel(this);
    pageModel = new PageModel(this);
    // -1 means there are no group tabs; selectPage(), addButtons() and enableWorkspaceShell() all
    // test for it.
    activeGroup = -1;
    groupBar = nullptr;

    buildLayout();
    setSidePanelStyle(false);

    const QList<BasePage*> pages = provider ? provider->getPages() : QList<BasePage*>();
    int counter = 0;
    for (BasePage* page : pages) {
        // BasePage is not a QWidget itself, so the widget is reached by a cross cast. Stack index
        // 0 is already taken by the blank widget from buildLayout(): three widget pages get stack
        // positions 1, 2 and 3 but list rows 0, 1 and 2.
        if (auto* widget = dynamic_cast<QWidget*>(page)) {
            widget->setParent(this);
            page->stackPosition = stackLayout->addWidget(scrolledIfAsked(widget));
        }
        page->listRow = counter++;
        page->setParentContainer(this);
        // A page may report while another one is current; comparing ids keeps its text out of the
        // wrong caption. The text is added to the display name afresh each time, so repeated
        // reports don't pile up.
        page->headerInfoHandler = [this](const QString& pageId, const QString& text) {
            if (activePage && activePage->id() == pageId)
                captionLabel->setText(activePage->displayName() + text);
        };
    }
    pageModel->setPages(pages);
    filterModel->setSourceModel(pageModel);
    filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);

    pageStrip->setIconSize(QSize(24, 24));
    pageStrip->setSelectionMode(QAbstractItemView::SingleSelection);
    pageStrip->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    pageStrip->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    pageStrip->setModel(filterModel);
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(pageStrip->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PageContainer::currentChanged);

    stackLayout->setStackingMode(QStackedLayout::StackOne);
    pageStrip->setFocus(Qt::OtherFocusReason);
    // Comes last because it runs through currentChanged() into showPage(), which needs the models,
    // the stack and the page numbers in place.
    selectPage(defaultId);
}

PageContainer::~PageContainer()
{
    // The children go after this object has stopped being a container; a
    // current row moved while they go must not reach it.
    if (pageStrip->selectionModel())
        disconnect(pageStrip->selectionModel(), nullptr, this, nullptr);
}

void PageContainer::buildLayout()
{
    canvas = new QFrame(this);
    canvas->setObjectName(QStringLiteral("quorvaleSettingsCanvas"));
    // On a screen too small for the window the pages scroll, not the buttons.
    canvas->setProperty("quorvaleScrollsWhenCramped", true);
    stackLayout = new QStackedLayout(canvas);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    // The blank widget at index 0, shown by showPage(-1) when there is no page.
    stackLayout->addWidget(new QWidget(this));

    pageStrip = new PageView(this);
    pageStrip->setObjectName(QStringLiteral("quorvalePageNav"));
    pageStrip->setFlow(QListView::LeftToRight);
    pageStrip->setWrapping(false);
    pageStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pageStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageStrip->setFixedHeight(64);
    pageStrip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pageStrip->setItemDelegate(new PageViewDelegate(pageStrip));

    captionLabel = new QLabel(this);
    captionLabel->setObjectName(QStringLiteral("quorvaleSettingsTitle"));
    // Page names may carry what a page was given (an instance's name).
    captionLabel->setTextFormat(Qt::PlainText);
    // A long caption (a page's counts) wraps rather than crowd the search.
    captionLabel->setWordWrap(true);
    // A font sized in pixels reports a point size of -1; such a font is only made bold, not
    // enlarged.
    QFont captionFont = captionLabel->font();
    captionFont.setWeight(QFont::Bold);
    if (captionFont.pointSize() > 0)
        captionFont.setPointSize(captionFont.pointSize() + 2);
    captionLabel->setFont(captionFont);

    header = new QFrame(this);
    header->setObjectName(QStringLiteral("quorvalePageHeader"));
    header->setProperty("quorvaleContainerHeader", true);
    headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(18, 10, 18, 10);
    headerLayout->addWidget(captionLabel);
    versionTag = new QLabel(header);
    versionTag->setObjectName(QStringLiteral("quorvaleVersionTag"));
    versionTag->hide();
    headerLayout->addWidget(versionTag);
    headerLayout->addStretch();
    categorySearch = new QLineEdit(header);
    categorySearch->setObjectName(QStringLiteral("quorvaleCategorySearch"));
    categorySearch->setClearButtonEnabled(true);
    categorySearch->setMaximumWidth(240);
    // A category's name fits at the window's smallest.
    categorySearch->setMinimumWidth(16 * categorySearch->fontMetrics().averageCharWidth());
    // Lets eventFilter() see Escape before the field does.
    categorySearch->installEventFilter(this);
    connect(categorySearch, &QLineEdit::textChanged, filterModel, &QSortFilterProxyModel::setFilterFixedString);
    headerLayout->addWidget(categorySearch);
    sectionPicker = new QComboBox(header);
    sectionPicker->setObjectName(QStringLiteral("quorvaleSectionPicker"));
    sectionPicker->setMinimumWidth(190);
    sectionPicker->setMaximumWidth(260);
    // activated comes only from a user's choice, so refilling the picker in rebuildSectionPicker()
    // never triggers a jump.
    connect(sectionPicker, &QComboBox::activated, this, &PageContainer::jumpToSection);
    headerLayout->addWidget(sectionPicker);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("quorvaleGroupBar"));
    bar->hide();
    groupBar = bar;

    // Row 0 is the header, row 1 the strip and row 2 the page, which takes all spare height.
    // addButtons() relies on these numbers when it places its row below.
    gridLayout = new QGridLayout;
    gridLayout->addWidget(header, 0, 0);
    gridLayout->addWidget(pageStrip, 1, 0);
    gridLayout->addWidget(canvas, 2, 0);
    gridLayout->setRowStretch(2, 1);
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setSpacing(12);
    gridLayout->setContentsMargins(12, 12, 12, 12);
    setLayout(gridLayout);

    // Search, sections, then the tabs and the page itself.
    setTabOrder(categorySearch, sectionPicker);
    setTabOrder(sectionPicker, pageStrip);

    retranslateOwnTexts();
}

// Runs from buildLayout(), again once the group tabs exist, and on each language change, so it has
// to cope with an empty picker and with no tabs.
void PageContainer::retranslateOwnTexts()
{
    versionTag->setText(tr("FABRIC  /  1.21.11"));
    categorySearch->setPlaceholderText(tr("Find a category…"));
    categorySearch->setAccessibleName(tr("Find a category…"));
    sectionPicker->setAccessibleName(tr("Jump to section…"));
    if (sectionPicker->count() > 0)
        sectionPicker->setItemText(0, tr("Jump to section…"));
    pageStrip->setAccessibleName(tr("Pages"));
    for (QToolButton* tab : std::as_const(workspaceTabs)) {
        const QString text = workspaceTabText(tab->property("group").toInt());
        tab->setText(buttonText(text));
        // The accessible name takes the text with its single ampersand, since it is read out and
        // not parsed for mnemonics.
        tab->setAccessibleName(text);
    }
}

bool PageContainer::requestClose()
{
    // A container with no parent container has nobody to ask and reports that nothing was closed.
    return parentContainer ? parentContainer->requestClose() : false;
}

bool PageContainer::selectPage(const QString& id)
{
    BasePage* found = getPage(id);
    if (found) {
        if (activeGroup >= 0) {
            // A page of another group is filtered out of the strip, so its group must be made
            // active before its row can be mapped.
            const int group = workspaceGroupOf(found->id());
            if (group != activeGroup)
                setWorkspaceGroup(group);
        }
        // listRow counts in the unfiltered model. The mapped index is invalid when the search, the
        // group or shouldDisplay() hides the page, and the first listed row is used instead.
        const QModelIndex index = filterModel->mapFromSource(pageModel->index(found->listRow, 0));
        if (index.isValid()) {
            pageStrip->setCurrentIndex(index);
            return true;
        }
    }
    const QModelIndex first = filterModel->index(0, 0);
    if (!first.isValid())
        return false;
    pageStrip->setCurrentIndex(first);
    return true;
}

BasePage* PageContainer::selectedPage() const
{
    return activePage;
}

BasePage* PageContainer::getPage(const QString& id)
{
    // Looks through hidden pages as well, so a page that is found here may still have no row in
    // the strip.
    for (BasePage* page : std::as_const(pageModel->pages)) {
        if (page->id() == id)
            return page;
    }
    return nullptr;
}

void PageContainer::refreshContainer()
{
    QItemSelectionModel* selection = pageStrip->selectionModel();
    {
        // Left to itself the selection would move to a neighbour of a hidden
        // current page and switch to it on the way to the first row.
        const QSignalBlocker blocker(selection);
        filterModel->refilter();
        // Cleared while signals are blocked, so the old page stays active for now. With no current
        // row left, making the first row current below counts as a change and reaches
        // currentChanged().
        if (!activePage || !activePage->shouldDisplay())
            selection->clearCurrentIndex();
    }
    // The view heard nothing of the blocked selection changes, so it is told to repaint.
    pageStrip->viewport()->update();
    if (activePage && activePage->shouldDisplay())
        return;
    makeFirstRowCurrent();
}

// With no row listed this does nothing, and the page shown before stays in place.
void PageContainer::makeFirstRowCurrent()
{
    const QModelIndex first = filterModel->index(0, 0);
    if (first.isValid())
        pageStrip->setCurrentIndex(first);
}

void PageContainer::setParentContainer(BasePageContainer* container)
{
    parentContainer = container;
}

QList<BasePage*>& PageContainer::getPages()
{
    // This is the model's own list, not a copy. Reordering or removing pages through it would
    // break the link to their listRow and to the filter.
    return pageModel->pages;
}

bool PageContainer::saveAll()
{
    // Stops at the first page that refuses; pages before it have already been applied and are not
    // rolled back.
    for (BasePage* page : std::as_const(pageModel->pages)) {
        if (!page->apply())
            return false;
    }
    return true;
}

bool PageContainer::prepareToClose()
{
    // closed() is called only once every page has agreed, so a refusal leaves the current page
    // open and marked as current.
    if (!saveAll())
        return false;
    if (activePage) {
        activePage->isCurrent = false;
        activePage->closed();
    }
    return true;
}

void PageContainer::addButtons(QWidget* buttons)
{
    // The row depends on the shell: 3 in the plain layout, 4 with group tabs. A window that wants
    // the tabs should therefore enable them before it adds its buttons.
    gridLayout->addWidget(buttons, activeGroup >= 0 ? 4 : 3, 0);
}

void PageContainer::addButtons(QLayout* buttons)
{
    if (activeGroup < 0) {
        gridLayout->addLayout(buttons, 3, 0);
        return;
    }
    // The frame gives the footer a widget that can be styled by name; setLayout() makes it the
    // owner of the layout.
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("quorvaleInstanceFooter"));
    footer->setLayout(buttons);
    gridLayout->addWidget(footer, 4, 0);
}

void PageContainer::setSidePanelStyle(bool on)
{
    pageStrip->setProperty("_kde_side_panel_view", on);
}

void PageContainer::help()
{
    if (!activePage)
        return;
    // Pages that do not override helpPage() return an empty topic, and for them nothing is opened.
    const QString topic = activePage->helpPage();
    if (topic.isEmpty())
        return;
    const QUrl url(BuildConfig.helpPageUrl.arg(topic));
    qDebug() << "Opening URL" << url.toString();
    QDesktopServices::openUrl(url);
}

void PageContainer::currentChanged(const QModelIndex& current)
{
    // The current row becomes invalid when a filter leaves the strip empty, for instance during a
    // search without matches. The open page then simply stays.
    if (!current.isValid())
        return;
    // The index counts visible rows only. If the first two pages are hidden, strip row 0 maps to
    // row 2 of the page list.
    const int row = filterModel->mapToSource(current).row();
    if (row < 0)
        return;
    // Emitted before the switch, while activePage is still the page being left; showPage()
    // replaces it.
    emit selectedPageChanged(activePage, pageModel->pages.at(row));
    showPage(row);
}

void PageContainer::showPage(int row)
{
    // -1 is the one negative row let through and stands for no page at all.
    if (row < -1 || row >= pageModel->pages.size())
        return;
    if (activePage) {
        activePage->isCurrent = false;
        activePage->closed();
    }
    if (row == -1) {
        activePage = nullptr;
        stackLayout->setCurrentIndex(0);
        captionLabel->setText(QString());
        return;
    }
    activePage = pageModel->pages.at(row);
    stackLayout->setCurrentIndex(activePage->stackPosition);
    // The caption must be set before opened() runs: a page may report its extra text from there,
    // and setting the plain name afterwards would wipe it out. The handler also needs activePage
    // to be the new page by then.
    captionLabel->setText(activePage->displayName());
    rebuildSectionPicker();
    activePage->isCurrent = true;
    activePage->opened();
    // A change of page fades in; the page a window first shows is there at
    // once, or the window would open on an empty frame.
    if (isVisible())
        Quorvale::fadeIn(stackLayout->currentWidget(), 210);
}

void PageContainer::rebuildSectionPicker()
{
    auto* picker = findChild<QComboBox*>(QStringLiteral("quorvaleSectionPicker"));
    if (!picker)
        return;
    picker->clear();
    picker->addItem(tr("Jump to section…"));
    // The cast gives null for a null page too, which leaves only the placeholder entry.
    if (auto* page = dynamic_cast<QWidget*>(activePage)) {
        // The search is recursive, so boxes on the page's inner tabs are listed as well. Boxes
        // without a title are left out, having nothing to show in the picker.
        const auto boxes = page->findChildren<QGroupBox*>();
        for (QGroupBox* box : boxes) {
            if (box->title().isEmpty())
                continue;
            // The mnemonic mark is removed, so "&Memory" is listed as "Memory". The guarded
            // pointer turns null if the page deletes the box before it is chosen.
            picker->addItem(QString(box->title()).remove(QLatin1Char('&')), QVariant::fromValue(QPointer<QWidget>(box)));
        }
    }
    // The placeholder counts as one entry, so the picker shows from the first real section on.
    picker->setVisible(picker->count() > 1);
}

void PageContainer::jumpToSection(int index)
{
    const QVariant data = sectionPicker->itemData(index);
    // The placeholder at index 0 carries no data, so choosing it ends here.
    if (!data.canConvert<QPointer<QWidget>>())
        return;
    QWidget* target = data.value<QPointer<QWidget>>();
    if (!target)
        return;
    // Climbs from the section to this container, because the section may sit on an inner tab that
    // is not showing or be scrolled out of sight. Each tab widget on the way is switched and each
    // scroll area is scrolled to the target.
    for (QWidget* visited = target; visited && visited != this; visited = visited->parentWidget()) {
        // QTabWidget keeps its pages in an internal stacked widget, so the tab widget is the
        // page's grandparent, not its parent.
        QWidget* parent = visited->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(parent ? parent->parentWidget() : nullptr); tabs && tabs->indexOf(visited) >= 0)
            tabs->setCurrentWidget(visited);
        if (auto* scroll = qobject_cast<QScrollArea*>(visited))
            scroll->ensureWidgetVisible(target, 50, 50);
    }
    target->setFocus(Qt::OtherFocusReason);
}

void PageContainer::enableWorkspaceShell(QString title)
{
    // Works once only: setWorkspaceGroup() at the end moves activeGroup away from -1, and there is
    // no way back to the plain header.
    if (activeGroup != -1)
        return;

    auto* barLayout = new QHBoxLayout(groupBar);
    barLayout->setContentsMargins(14, 10, 14, 10);
    barLayout->setSpacing(8);

    auto* titleLabel = new QLabel(groupBar);
    titleLabel->setObjectName(QStringLiteral("quorvalePanelSelected"));
    // The instance's name, as the user or a pack gave it.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(title);
    titleLabel->setMaximumWidth(250);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(titleLabel);
    // The caption moves into the group bar because the header it came from is hidden further down;
    // showPage() goes on writing to the same label.
    headerLayout->removeWidget(captionLabel);
    titles->addWidget(captionLabel);
    captionLabel->setObjectName(QStringLiteral("quorvalePanelCaption"));
    barLayout->addLayout(titles);
    barLayout->addStretch();

    QWidget* previous = sectionPicker;
    for (int group = 0; group < 4; ++group) {
        auto* tab = new QToolButton(groupBar);
        tab->setObjectName(QStringLiteral("quorvaleWorkspaceTab"));
        // The group number travels with the button: retranslateOwnTexts() picks the text by it,
        // and setWorkspaceGroup() finds the active tab by it.
        tab->setProperty("group", group);
        tab->installEventFilter(this);
        barLayout->addWidget(tab);
        connect(tab, &QToolButton::clicked, this, [this, group] { setWorkspaceGroup(group); });
        workspaceTabs.append(tab);
        // The tabs come before the strip when tabbing through.
        setTabOrder(previous, tab);
        previous = tab;
    }
    // The tabs were created without text; this gives them their names.
    retranslateOwnTexts();

    // The grid is laid out again with the group bar in row 0. removeWidget() neither hides nor
    // deletes a widget, which is why the header has to be hidden separately.
    gridLayout->removeWidget(pageStrip);
    QFrame* pageHeader = nullptr;
    for (QFrame* frame : findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        if (frame->property("quorvaleContainerHeader").toBool()) {
            pageHeader = frame;
            break;
        }
    }
    if (pageHeader)
        gridLayout->removeWidget(pageHeader);
    gridLayout->removeWidget(canvas);
    gridLayout->addWidget(groupBar, 0, 0);
    gridLayout->addWidget(pageStrip, 1, 0);
    gridLayout->addWidget(canvas, 2, 0);
    gridLayout->setRowStretch(2, 1);
    if (pageHeader)
        pageHeader->hide();

    canvas->setObjectName(QStringLiteral("quorvaleContentCanvas"));
    groupBar->show();

    // Needs the tabs and the new layout in place. It starts from the open page's group, or group 0
    // without a page, and makes that group's first listed page current.
    setWorkspaceGroup(activePage ? workspaceGroupOf(activePage->id()) : 0);
}

void PageContainer::setWorkspaceGroup(int group)
{
    // Clicking the tab that is already active keeps the page the user is on and doesn't jump to
    // the group's first row.
    if (group == activeGroup)
        return;
    activeGroup = group;
    // The group has to be set before refilter(), which applies it to the rows.
    filterModel->groupFilter = group;
    filterModel->refilter();
    for (QToolButton* button : groupBar->findChildren<QToolButton*>()) {
        // A style sheet that selects on a property is not evaluated again when the property
        // changes, so the button is unpolished and polished to pick up the new look.
        button->setProperty("active", button->property("group").toInt() == group);
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    makeFirstRowCurrent();
}

void PageContainer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show starts the settling; showing the window again finds the flag already
    // set.
    if (std::exchange(hiddenPagesSettling, true))
        return;
    // A page's fade draws it through Qt's render, which first sends every
    // page never shown the move and resize it missed: a thousand events and
    // more in the first switch's frame. They go out here while the window
    // idles, a page a turn.
    QTimer::singleShot(0, this, [this] { settleHiddenPages(0); });
}

void PageContainer::settleHiddenPages(int index)
{
    // Visible pages are passed over within the same turn. With four stack entries and number 1
    // visible, the turns handle 0, then 2, then 3. The count is read anew each turn, and the
    // timers are dropped if the container is destroyed in between.
    for (; index < stackLayout->count(); ++index) {
        QWidget* page = stackLayout->widget(index);
        if (!page || page->isVisible())
            continue;
        sendPendingGeometryEvents(page);
        QTimer::singleShot(0, this, [this, next = index + 1] { settleHiddenPages(next); });
        return;
    }
}

void PageContainer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This also drops any text a page had added to the caption, until the page reports it
        // again.
        if (activePage)
            captionLabel->setText(activePage->displayName());
        retranslateOwnTexts();
        retranslateAll();
    }
    QWidget::changeEvent(event);
}

void PageContainer::retranslateAll()
{
    for (BasePage* page : std::as_const(pageModel->pages))
        page->retranslate();
}

bool PageContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the search field and on each group tab; other events take the usual path, and
    // past this point the cast to a key event is valid.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape first empties the search; an empty search lets the window have it.
    if (watched == categorySearch && key == Qt::Key_Escape && !categorySearch->text().isEmpty()) {
        categorySearch->clear();
        return true;
    }
    if (auto* tab = qobject_cast<QToolButton*>(watched); tab && workspaceTabs.contains(tab)
        && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // A tool button answers to Space but not to Return or Enter. Consuming the key also keeps
        // it from going on to the window, where it could press a default button.
        tab->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
