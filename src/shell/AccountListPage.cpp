/*
 * Shows the accounts as painted cards beside a column of actions and carries out those actions on
 * the account list. The QAction objects are the shared centre: the panel buttons, the context menu
 * and the name-based slots all hang on them, so enabling one in updateButtonStates takes effect
 * everywhere. Handlers read the selection afresh through selectedIndex and change the list, whose
 * signals lead back to updateButtonStates. Sign-ins and dialogs finish later in callbacks, which
 * check the account and the list again before using them.
 */
#include "shell/AccountListPage.h"

#include "auth/AccountList.h"
#include "auth/AuthEnvironment.h"
#include "auth/AuthFlow.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "appearance/Appearance.h"
#include "appearance/Motion.h"
#include "shell/AccountSkinDialog.h"
#include "shell/SkinManageDialog.h"
#include "shell/VeskMenu.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/AccountSignIn.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/widgets/VersionListView.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QIcon>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One account as a card: face, name, and a line of type, state and default marker.
class ProfileCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Fixes each row at 94 pixels; the offsets in paint are laid out for the 84 that remain after
    // its margins.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return { 420, 94 }; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A row without an account is left blank, as everything below dereferences the pointer.
        const auto account = index.data(AccountList::PointerRole).value<MinecraftAccountPtr>();
        if (!account)
            return;
        using Quorvale::Appearance::color;
        // The view uses one painter for all rows, so pen, brush, font and render hint must be
        // restored at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The 5 pixel inset on each side leaves 10 pixels between neighbouring cards. A row 94
        // high at y 0 gives a card from 5 to 89.
        const QRectF card(option.rect.x() + 5, option.rect.y() + 5, option.rect.width() - 10, option.rect.height() - 10);
        const bool selected = option.state & QStyle::State_Selected;
        // darker(400) divides the accent's brightness by four, which keeps the text readable on a
        // selected card.
        painter->setBrush(selected ? color("accent").darker(400) : color("surface"));
        painter->setPen(QPen(selected ? color("accent") : color("border"), 1, Qt::SolidLine));
        painter->drawRoundedRect(card, 12, 12);

        // The face spans 18 to 62 from the card's left edge, so the text starting at 78 has a 16
        // pixel gap. Vertically it has 19 pixels above and 21 below in an 84 pixel card.
        const QRect faceSlot(int(card.left() + 18), int(card.top() + 19), 44, 44);
        // Asked for at 64 pixels and drawn into a 44 pixel slot, so the picture is shrunk rather
        // than enlarged.
        const QPixmap face = account->getFace(64, 64);
        if (!face.isNull())
            painter->drawPixmap(faceSlot, face);
        else
            // No skin yet (a local profile, an account without a game
            // profile): the picture the other account lists show for it.
            QIcon::fromTheme(QStringLiteral("noaccount")).paint(painter, faceSlot);

        // Starts from the view's own font so the family is kept; the detail line below reuses this
        // copy with a smaller size and normal weight.
        QFont font = option.font;
        font.setWeight(QFont::Weight(700));
        font.setPixelSize(15);
        painter->setFont(font);
        painter->setPen(color("text"));
        // Names come from outside: drawn as text, never as markup.
        painter->drawText(card.adjusted(78, 12, -16, -40), Qt::AlignLeft | Qt::AlignVCenter, account->profileName());

        font.setPixelSize(11);
        font.setWeight(QFont::Weight(400));
        painter->setFont(font);
        painter->setPen(color("muted"));
        // In an 84 pixel card this band runs from 42 to 72, under the name's band from 12 to 44.
        painter->drawText(card.adjusted(78, 42, -16, -12), Qt::AlignLeft | Qt::AlignVCenter, AccountListPage::cardDetailLine(index));
        painter->restore();
    }
};

// Builds a panel button that follows its action's text, tooltip and enabled state but keeps an
// icon of its own. The action must outlive no one here: the connection ends when either the action
// or the button is destroyed.
QToolButton* actionButton(QAction* action, const QString& iconName, bool primary, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // Comes before setIcon, because taking a default action also copies that action's icon onto
    // the button.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(Quorvale::navIcon(iconName, Quorvale::Appearance::color(QStringLiteral("text"))));
    // The button takes its action's (empty) icon back each time the action
    // is enabled or disabled: the drawn one goes back on after it.
    QObject::connect(action, &QAction::changed, button, [button, iconName] {
        button->setIcon(Quorvale::navIcon(iconName, Quorvale::Appearance::color(QStringLiteral("text"))));
    });
    button->setProperty("quorvaleNavIcon", iconName);
    button->setProperty("primary", primary);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace

// Builds the title, the caption and the hidden notice label. It sets m_notice, which the refresh
// handlers use without a null check, so it must run in the constructor.
QFrame* AccountListPage::buildHeader(QWidget* central)
{
    auto* header = new QFrame(central);
    header->setObjectName(QStringLiteral("quorvaleAccountHeader"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(8, 4, 8, 12);
    auto* title = new QLabel(tr("Your identities"), header);
    title->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    headerLayout->addWidget(title);
    auto* caption = new QLabel(tr("Choose an active profile, connect Microsoft, or manage a local identity."), header);
    caption->setObjectName(QStringLiteral("quorvalePanelCaption"));
    caption->setWordWrap(true);
    headerLayout->addWidget(caption);
    m_notice = new QLabel(header);
    m_notice->setObjectName(QStringLiteral("quorvaleAccountNotice"));
    // The reason may carry a service's words.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    // Stays hidden until reportRefresh has a failure to tell; the next refresh hides it again.
    m_notice->hide();
    headerLayout->addWidget(m_notice);
    return header;
}

// m_accounts is read from the member m_services, not from the parameter, so m_services must stay
// declared before it in the class. The body builds actions first, then widgets, then connections,
// since each stage uses the one before.
AccountListPage::AccountListPage(const Quorvale::ShellContext& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_accounts(m_services.ui.launch->accounts())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AccountListPage"));
    resize(800, 600);
    // The action buttons keep their height; a small settings window scrolls.
    setProperty("quorvaleScrollingPage", true);

    // The object name is part of the wiring: connectSlotsByName looks for a child called
    // actionRemove to connect on_actionRemove_triggered. Renaming one side alone leaves the action
    // without its handler.
    auto makeAction = [this](const char* name, bool checkable = false) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    };
    m_actionSetDefault = makeAction("actionSetDefault");
    m_actionNoDefault = makeAction("actionNoDefault", true);
    m_actionManageSkins = makeAction("actionManageSkins");
    m_actionAddMicrosoft = makeAction("actionAddMicrosoft");
    m_actionAddOffline = makeAction("actionAddOffline");
    m_actionRefresh = makeAction("actionRefresh");
    m_actionRemove = makeAction("actionRemove");
    m_actionMoveUp = makeAction("actionMoveUp");
    m_actionMoveDown = makeAction("actionMoveDown");
    // Runs before the buttons are made, so they pick up finished texts when they take their
    // actions.
    applyActionTexts();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(18, 14, 18, 18);
    layout->setSpacing(12);
    setCentralWidget(central);
    // The caption wraps in a narrow page and needs more lines.
    GuiUtil::followHeightForWidth(central);

    m_listView = new VersionListView(central);
    m_listView->setObjectName(QStringLiteral("listView"));
    // Room for a card's face, name and detail line beside the actions.
    m_listView->setMinimumWidth(320);
    m_listView->setAccessibleName(tr("Accounts"));
    m_listView->setRootIsDecorated(false);
    m_listView->setItemsExpandable(false);
    m_listView->setAllColumnsShowFocus(true);
    m_listView->header()->setStretchLastSection(false);

    // This bar is never shown by the page. It holds the actions in order so that ShowContextMenu
    // can build its menu from them.
    m_toolBar = new WideBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    for (QAction* action : { m_actionAddMicrosoft, m_actionAddOffline, m_actionRefresh, m_actionRemove, m_actionSetDefault,
                             m_actionNoDefault, m_actionMoveUp, m_actionMoveDown })
        m_toolBar->addAction(action);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_actionManageSkins);
    addToolBar(m_toolBar);
    // Hidden because the panel offers the same actions; createPopupMenu also drops the entry that
    // would bring it back.
    m_toolBar->hide();

    layout->addWidget(buildHeader(central));

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(m_listView, 1);
    // Also creates m_localPreview, so it has to run before the preview button is connected further
    // down.
    QFrame* panel = buildActionPanel(central);
    row->addWidget(panel);
    layout->addLayout(row, 1);

    // The list.
    m_listView->setItemDelegate(new ProfileCardDelegate(m_listView));
    m_listView->setAlternatingRowColors(false);
    m_listView->setIndentation(0);
    m_listView->setHeaderHidden(true);
    m_listView->setEmptyString(
        tr("No profiles yet. Add a local profile to play offline, or sign in with Microsoft."));
    m_listView->setEmptyMode(VersionListView::String);
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listView, &QWidget::customContextMenuRequested, this, &AccountListPage::ShowContextMenu);
    // Setting the model gives the view a new selection model, so the selectionChanged connection
    // below must come after this line.
    m_listView->setModel(m_accounts);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without an account list there are no columns to configure and no signals to follow; the page
    // still opens, and its handlers test the pointer themselves.
    if (m_accounts) {
        // Columns 1 and 2 are only hidden from view: cardDetailLine still reads the account type
        // and state from them.
        m_listView->hideColumn(1);
        m_listView->hideColumn(2);
        m_listView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        m_listView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        m_listView->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AccountListPage::updateButtonStates);
        // Activating a card, typically by double click or Enter, makes it the default. The view
        // shows the list without a proxy in between, so the view's row is also the list's row.
        connect(m_listView, &QAbstractItemView::activated, this,
                [this](const QModelIndex& index) { m_accounts->setDefaultAccount(m_accounts->at(index.row())); });
        // Three different changes lead to the same slot, because each can alter what is allowed:
        // the rows, an account's running activity, or the default.
        connect(m_accounts, &AccountList::listChanged, this, &AccountListPage::listChanged);
        connect(m_accounts, &AccountList::listActivityChanged, this, &AccountListPage::listChanged);
        connect(m_accounts, &AccountList::defaultAccountChanged, this, &AccountListPage::listChanged);
    }

    connect(m_localPreview, &QPushButton::clicked, this, [this] {
        if (!m_accounts)
            return;
        // The selected account wins, with the default as fallback. When there is neither, the
        // click does nothing.
        const QModelIndex index = selectedIndex();
        const MinecraftAccountPtr account =
            index.isValid() ? index.data(AccountList::PointerRole).value<MinecraftAccountPtr>() : m_accounts->defaultAccount();
        if (account)
            Quorvale::showAccountSkinDialog({ .files = m_services.ui.files, .shell = m_services.shell }, this, account);
    });

    // Connects the on_<name>_triggered slots to the children with those names, so every action
    // must exist and be named by now.
    QMetaObject::connectSlotsByName(this);
    // Sets the first state by hand, since no selection or list signal has fired yet.
    updateButtonStates();

    if (m_services.ui.auth->msaClientId().isEmpty()) {
        m_actionAddMicrosoft->setVisible(false);
        m_actionAddMicrosoft->setToolTip(tr("No Microsoft Authentication client ID was set."));
    }
    setTabOrder(m_listView, panel);
}

// The column of profile actions beside the list.
QFrame* AccountListPage::buildActionPanel(QWidget* central)
{
    auto* panel = new QFrame(central);
    panel->setObjectName(QStringLiteral("quorvaleAccountActions"));
    // With the 16 pixel margins on both sides, 208 of the 240 pixels are left for the buttons,
    // which expand to fill them.
    panel->setFixedWidth(240);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 18, 16, 18);
    panelLayout->setSpacing(10);
    auto* panelTitle = new QLabel(tr("PROFILE ACTIONS"), panel);
    panelTitle->setObjectName(QStringLiteral("quorvalePanelTitle"));
    panelLayout->addWidget(panelTitle);
    panelLayout->addWidget(actionButton(m_actionAddMicrosoft, QStringLiteral("user-accounts"), true, panel));
    panelLayout->addWidget(actionButton(m_actionAddOffline, QStringLiteral("list-add"), false, panel));
    panelLayout->addSpacing(12);
    panelLayout->addWidget(actionButton(m_actionSetDefault, QStringLiteral("media-playback-start"), false, panel));
    panelLayout->addWidget(actionButton(m_actionManageSkins, QStringLiteral("skins"), false, panel));
    panelLayout->addWidget(actionButton(m_actionRefresh, QStringLiteral("services"), false, panel));
    m_localPreview = new QPushButton(tr("LOCAL SKIN PREVIEW"), panel);
    m_localPreview->setObjectName(QStringLiteral("quorvaleLocalSkinPreview"));
    panelLayout->addWidget(m_localPreview);
    // Takes up the spare height, pushing Remove and the menu button to the bottom, away from the
    // everyday actions.
    panelLayout->addStretch();
    panelLayout->addWidget(actionButton(m_actionRemove, QStringLiteral("document"), false, panel));
    auto* more = new QToolButton(panel);
    more->setText(tr("MORE ACTIONS"));
    // The button has no action of its own, so a click opens the menu at once.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* moreMenu = new VeskMenu(more);
    moreMenu->addAction(m_actionNoDefault);
    moreMenu->addAction(m_actionMoveUp);
    moreMenu->addAction(m_actionMoveDown);
    more->setMenu(moreMenu);
    panelLayout->addWidget(more);
    return panel;
}

AccountListPage::~AccountListPage() = default;

// Joins type, state and default marker. A checked row of type "MSA" with the state text "Ready"
// gives "MICROSOFT  ·  Ready  ·  ACTIVE"; an unchecked one of type "Offline" gives "OFFLINE  ·
// Ready".
QString AccountListPage::cardDetailLine(const QModelIndex& index)
{
    const QString type = index.siblingAtColumn(1).data().toString();
    QString detail = type == QLatin1String("MSA") ? QStringLiteral("MICROSOFT") : type.toUpper();
    detail += QStringLiteral("  ·  ") + index.siblingAtColumn(2).data().toString();
    // The check state is asked of the index itself, not of a sibling, so callers must pass the
    // column that carries it. The delegate does, being painted for the one visible column.
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
        detail += QStringLiteral("  ·  ACTIVE");
    return detail;
}

QIcon AccountListPage::icon() const
{
    // A theme without the "accounts" picture yields a null icon, so the picture used for faceless
    // accounts stands in.
    QIcon icon = QIcon::fromTheme(QStringLiteral("accounts"));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("noaccount"));
    return icon;
}

// Kept apart from the construction so that a language change can run it again. An ampersand marks
// the shortcut letter, which is why some actions also get a tooltip without one. Each changed text
// makes the action emit changed, after which actionButton's handler puts the drawn icon back.
void AccountListPage::applyActionTexts()
{
    m_actionSetDefault->setText(tr("&Set Default"));
    m_actionNoDefault->setText(tr("&No Default"));
    m_actionManageSkins->setText(tr("&Manage Skins"));
    m_actionManageSkins->setToolTip(tr("Manage Skins"));
    m_actionAddMicrosoft->setText(tr("&Add Microsoft"));
    m_actionAddOffline->setText(tr("Add &Local Profile"));
    m_actionRefresh->setText(tr("&Refresh"));
    m_actionRefresh->setToolTip(tr("Refresh the account tokens"));
    m_actionRemove->setText(tr("Remo&ve"));
    m_actionMoveUp->setText(tr("Move &Up"));
    m_actionMoveDown->setText(tr("Move &Down"));
}

void AccountListPage::retranslate()
{
    applyActionTexts();
}

// Qt sends LanguageChange when a translator is installed or removed. The base class still gets
// every event, this one included.
void AccountListPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyActionTexts();
    QMainWindow::changeEvent(event);
}

// The standard menu lists a show/hide entry for each toolbar. Taking out this one keeps the hidden
// bar from being opened beside the panel. The base may return null, which is passed on.
QMenu* AccountListPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu)
        menu->removeAction(m_toolBar->toggleViewAction());
    return menu;
}

void AccountListPage::ShowContextMenu(const QPoint& pos)
{
    QMenu* menu = m_toolBar->createContextMenu(this, tr("Context menu"));
    // popup() returns at once, so the menu has to outlive this function and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_listView->mapToGlobal(pos));
}

// Returns an invalid index when nothing is selected, so callers test isValid() before using it.
QModelIndex AccountListPage::selectedIndex() const
{
    if (!m_listView->selectionModel())
        return {};
    const QModelIndexList selected = m_listView->selectionModel()->selectedIndexes();
    // Single selection allows one row at most, and its indexes all name the same account, so the
    // first is enough.
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

void AccountListPage::listChanged()
{
    updateButtonStates();
}

// Derives every action's state from the selection and the list, without remembering anything. It
// can therefore run at any time and as often as signals arrive.
void AccountListPage::updateButtonStates()
{
    const QModelIndex index = selectedIndex();
    const MinecraftAccountPtr account = index.isValid() ? index.data(AccountList::PointerRole).value<MinecraftAccountPtr>() : nullptr;
    // An account with an activity under way, such as a refresh, cannot be removed, made default or
    // refreshed again until it ends.
    const bool free = account && !account->isActive();
    const bool microsoft = account && account->accountType() != AccountType::Offline;
    m_actionRemove->setEnabled(free);
    m_actionSetDefault->setEnabled(free);
    m_actionManageSkins->setEnabled(free && microsoft);
    m_actionRefresh->setEnabled(free && microsoft);
    const bool hasDefault = m_accounts && m_accounts->defaultAccount();
    m_actionNoDefault->setEnabled(hasDefault);
    // The tick means that no default is set. While it is ticked the action is disabled, so it can
    // be chosen only when there is a default to clear.
    m_actionNoDefault->setChecked(!hasDefault);
    // With three accounts, row 0 can only move down, since 0 is below 2, and row 2 can only move
    // up. The move handlers rely on this and do not check the bounds themselves.
    m_actionMoveUp->setEnabled(account && index.row() > 0);
    m_actionMoveDown->setEnabled(account && m_accounts && index.row() < m_accounts->count() - 1);
}

// The sign-in reports back through the callback, possibly long after this returns. A null account
// leaves the list unchanged.
void AccountListPage::on_actionAddMicrosoft_triggered()
{
    m_services.ui.signIn->signInNewAccount(this, this, [this](const MinecraftAccountPtr& account) {
        if (!account || !m_accounts)
            return;
        m_accounts->addAccount(account);
        // Counted after the addition, so 1 means this is the sole account; it then becomes the
        // default.
        if (m_accounts->count() == 1)
            m_accounts->setDefaultAccount(account);
    });
}

void AccountListPage::on_actionAddOffline_triggered()
{
    auto* dialog = new ChooseOfflineNameDialog(
        tr("Choose a local profile name. Offline profiles cannot join servers that require Microsoft authentication."), this);
    openGuardedDialog(dialog, this, [this, dialog](int result) {
        if (result != QDialog::Accepted || !m_accounts)
            return;
        // Creation can yield null, in which case neither the login nor the list is touched.
        const MinecraftAccountPtr account = MinecraftAccount::createOffline(dialog->username());
        if (!account)
            return;
        account->login(false)->start();
        m_accounts->addAccount(account);
        // Looks for a missing default rather than counting rows, so a local profile added to a
        // list of several without a default becomes it.
        if (!m_accounts->defaultAccount())
            m_accounts->setDefaultAccount(account);
    }, {});
}

void AccountListPage::on_actionRemove_triggered()
{
    // No is passed as the default button, so pressing Enter by habit does not delete the account.
    QMessageBox* box = makeSelectableMessageBox(this, tr("Remove account?"), tr("Do you really want to delete this account?"),
                                                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    openGuardedDialog(box, this, [this](int answer) {
        if (answer != QMessageBox::Yes)
            return;
        // The selection as it is at the answer.
        const QModelIndex index = selectedIndex();
        // The list may have changed while the question was open, so a selection that has gone
        // means nothing is removed.
        if (index.isValid() && m_accounts)
            m_accounts->removeAccount(index);
    }, {});
}

void AccountListPage::on_actionRefresh_triggered()
{
    const QModelIndex index = selectedIndex();
    if (!index.isValid() || !m_accounts)
        return;
    const auto account = index.data(AccountList::PointerRole).value<MinecraftAccountPtr>();
    if (!account)
        return;
    // Clears the last failure first, so a message on show belongs to the latest attempt.
    m_notice->hide();
    // A refused sign-in is not sent again: refreshing it would end at once,
    // saying nothing. Signing in again is what renews it.
    if (account->accountState() == AccountState::Expired || account->accountData()->refreshRefused) {
        signInAgain();
        return;
    }
    // Connected before the request goes out, so the end of the activity cannot be missed.
    reportRefresh(account);
    m_accounts->requestRefresh(account->internalId());
}

// Waits for the account's activity to end once, then shows a notice unless the account is ready.
// Call it before starting the refresh.
void AccountListPage::reportRefresh(const MinecraftAccountPtr& account)
{
    // Shared so that the handler can hold the connection it must later cut; the connection is
    // known only after connect returns.
    auto ended = std::make_shared<QMetaObject::Connection>();
    QPointer<QLabel> notice(m_notice);
    *ended = connect(account.get(), &MinecraftAccount::activityChanged, this, [account, ended, notice](bool active) {
        // The signal also reports the start of an activity; only its end, with false, carries a
        // result.
        if (active)
            return;
        // Cut on the first end, whatever the result. Otherwise handlers would pile up and later
        // activities would be reported as this refresh.
        disconnect(*ended);
        if (!notice || account->accountState() == AccountState::Ready)
            return;
        QString reason = account->accountData()->lastError;
        const bool expired = account->accountState() == AccountState::Expired;
        // The reason may end by asking to sign in again: say it once, with how.
        const QString again = QStringLiteral("Sign in again.");
        // For an expired account, "Token refused. Sign in again." loses its last 14 characters and
        // the trailing space, leaving "Token refused." The advice to press Refresh is then added
        // below.
        if (expired && reason.endsWith(again))
            reason = reason.chopped(again.size()).trimmed();
        // Passing both values to one arg() call fills them in a single pass, so a "%2" inside a
        // profile name is not taken for a placeholder.
        QString text = tr("Refreshing %1 did not work: %2").arg(account->profileName(), reason);
        if (expired)
            text += QLatin1Char(' ') + tr("Press Refresh to sign in again.");
        notice->setText(text);
        notice->show();
    });
}

// Reached from Refresh when the stored sign-in can no longer be renewed. Unlike adding an account,
// it never sets a default itself.
void AccountListPage::signInAgain()
{
    // The list puts a new sign-in of the same profile in the old one's row,
    // default and all; another account joins the list beside it.
    m_services.ui.signIn->signInNewAccount(this, this, [this](const MinecraftAccountPtr& fresh) {
        // A null account, as when no sign-in came about, keeps the old entry in the list.
        if (fresh && m_accounts)
            m_accounts->addAccount(fresh);
    });
}

void AccountListPage::on_actionSetDefault_triggered()
{
    const QModelIndex index = selectedIndex();
    if (!index.isValid() || !m_accounts)
        return;
    m_accounts->setDefaultAccount(index.data(AccountList::PointerRole).value<MinecraftAccountPtr>());
}

void AccountListPage::on_actionNoDefault_triggered()
{
    // Clearing the default is passing null; the accounts themselves stay in the list.
    if (m_accounts)
        m_accounts->setDefaultAccount(nullptr);
}

// Relies on updateButtonStates for the account kind: the action is enabled only for an idle
// account that is not a local one, and a disabled action does not trigger.
void AccountListPage::on_actionManageSkins_triggered()
{
    const QModelIndex index = selectedIndex();
    if (!index.isValid())
        return;
    auto* dialog = new SkinManageDialog({ .instances = m_services.ui.instances,
                                          .files = m_services.ui.files,
                                          .net = m_services.ui.net,
                                          .auth = m_services.ui.auth,
                                          .launch = m_services.ui.launch,
                                          .downloadCenter = m_services.ui.downloadCenter },
                                        this, index.data(AccountList::PointerRole).value<MinecraftAccountPtr>());
    // The skins dialog keeps its own state and acts on its own: nothing follows it here.
    openGuardedDialog(dialog, this, [](int) {}, {});
}

void AccountListPage::on_actionMoveUp_triggered()
{
    const QModelIndex index = selectedIndex();
    // The offset is relative, so -1 moves the account one row towards the top.
    if (index.isValid() && m_accounts)
        m_accounts->moveAccount(index, -1);
}

void AccountListPage::on_actionMoveDown_triggered()
{
    const QModelIndex index = selectedIndex();
    // The counterpart, one row towards the end; updateButtonStates disables it on the last row.
    if (index.isValid() && m_accounts)
        m_accounts->moveAccount(index, 1);
}
