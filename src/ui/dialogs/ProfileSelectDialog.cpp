/*
 * Lists the accounts of the launch services through a proxy model and remembers the one chosen.
 * The constructor fills the view, preselects a row and shows the optional parts the caller asked
 * for. OK and a double click share one handler, which stores the selected account before closing;
 * cancelling stores nothing, so selectedAccount() then stays null. The two check boxes are only
 * reported through getters, and acting on them is left to the caller.
 */
#include "ui/dialogs/ProfileSelectDialog.h"

#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "ui/GuiUtil.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

// An empty value for the check state makes the view draw no box. Other roles pass through
// unchanged, among them the AccountList::PointerRole that the OK handler reads.
QVariant HideCheckboxProxyModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole)
        return {};
    return QIdentityProxyModel::data(index, role);
}

ProfileSelectDialog::ProfileSelectDialog(Services services, const QString& message, int flags, QWidget* parent)
    : QDialog(parent), m_accounts(services.launch ? services.launch->accounts() : nullptr)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ProfileSelectDialog"));
    setWindowTitle(tr("Select an Account"));
    resize(465, 300);
    // Its wrapped text takes more lines as the window narrows.
    GuiUtil::followHeightForWidth(this);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_message = new QLabel(tr("Select a profile."), this);
    m_message->setObjectName(QStringLiteral("msgLabel"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("listView"));
    m_view->setAccessibleName(QCoreApplication::translate("ProfileSelectDialog", "Accounts"));
    m_view->setAccessibleName(tr("Accounts"));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this, a double click could open an editor on the row instead of just choosing it.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_view);

    auto* checks = new QHBoxLayout;
    checks->setObjectName(QStringLiteral("horizontalLayout"));
    m_globalDefault = new QCheckBox(tr("Use as default?"), this);
    m_globalDefault->setObjectName(QStringLiteral("globalDefaultCheck"));
    checks->addWidget(m_globalDefault);
    m_instanceDefault = new QCheckBox(tr("Use as default for this instance only?"), this);
    m_instanceDefault->setObjectName(QStringLiteral("instDefaultCheck"));
    checks->addWidget(m_instanceDefault);
    layout->addLayout(checks);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    layout->addWidget(buttons);

    if (m_accounts) {
        // The view is the proxy's parent and so deletes it. With no account list the view gets no
        // model at all.
        auto* proxy = new HideCheckboxProxyModel(m_view);
        proxy->setSourceModel(m_accounts);
        m_view->setModel(proxy);
        m_view->setModelColumn(0);
        // The default account is preselected; without one, the first row.
        int row = 0;
        if (const MinecraftAccountPtr current = m_accounts->defaultAccount()) {
            for (int i = 0; i < m_accounts->count(); ++i)
                if (m_accounts->at(i) == current)
                    row = i;
        }
        // In an empty list this index is invalid, so no row is selected.
        m_view->setCurrentIndex(proxy->index(row, 0));
    }

    m_message->setVisible(!message.isEmpty());
    m_message->setText(message);
    // The flags are bits: 1 shows the first box, 2 the second, 3 both, and 0 neither. A hidden box
    // stays unchecked, so its getter gives false.
    m_globalDefault->setVisible(flags & GlobalDefaultCheckbox);
    m_instanceDefault->setVisible(flags & InstanceDefaultCheckbox);
    qDebug() << flags;

    // This connects on_buttonBox_accepted() and on_buttonBox_rejected() by name. It must run after
    // the button box exists, and renaming "buttonBox" or the slots would break the link without a
    // compile error.
    QMetaObject::connectSlotsByName(this);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &ProfileSelectDialog::on_buttonBox_accepted);
}

ProfileSelectDialog::~ProfileSelectDialog() = default;

void ProfileSelectDialog::on_buttonBox_accepted()
{
    // A view that was given no model has no selection model, hence the null check.
    const QModelIndexList selected = m_view->selectionModel() ? m_view->selectionModel()->selectedIndexes() : QModelIndexList{};
    // With no row selected the dialog is still accepted, and selectedAccount() is null; callers
    // must expect that.
    if (!selected.isEmpty())
        m_selected = selected.first().data(AccountList::PointerRole).value<MinecraftAccountPtr>();
    accept();
}

void ProfileSelectDialog::on_buttonBox_rejected()
{
    reject();
}

bool ProfileSelectDialog::useAsGlobalDefault() const
{
    return m_globalDefault->isChecked();
}

bool ProfileSelectDialog::useAsInstDefault() const
{
    return m_instanceDefault->isChecked();
}
