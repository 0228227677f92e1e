/*
 * Puts a version list widget in a window with Refresh, OK and Cancel and forwards the caller's
 * settings to it. The constructor only builds the window; open shows it and then hands the list to
 * the widget, and exec goes through open so that both ways start alike. OK and a double click both
 * accept without checking that an entry is selected.
 */
#include "ui/dialogs/VersionSelectDialog.h"

#include "ui/GuiUtil.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

VersionSelectDialog::VersionSelectDialog(BaseVersionList* list, const QString& title, QWidget* parent, bool cancelable)
    : QDialog(parent), m_vlist(list)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    setObjectName(QStringLiteral("VersionSelectDialog"));
    resize(400, 347);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_versionWidget = new VersionSelectWidget(this);
    // The stretch gives spare height to the list, not to the button row.
    verticalLayout->addWidget(m_versionWidget, 1);
    // A version, its date and its type side by side at the window's smallest.
    m_versionWidget->setMinimumWidth(64 * fontMetrics().averageCharWidth());

    // Made without a parent; addLayout below hands it to the vertical layout.
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    refreshButton = new QPushButton(this);
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    horizontalLayout->addWidget(refreshButton);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    horizontalLayout->addWidget(buttonBox);

    verticalLayout->addLayout(horizontalLayout);

    // Needs the refresh button and the button box, so it runs after both are made.
    retranslateUi();

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_versionWidget->view(), &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Connects the refresh button by name: on_refreshButton_clicked is matched to the child whose
    // object name is refreshButton. The child must exist and be named before this call, and
    // renaming either side alone breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);

    setWindowModality(Qt::WindowModal);
    // Must follow retranslateUi, which sets a general title that this one replaces.
    setWindowTitle(title);
    if (!cancelable)
        buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(false);
}

VersionSelectDialog::~VersionSelectDialog() = default;

void VersionSelectDialog::retranslateUi()
{
    setWindowTitle(tr("Choose Version"));
    refreshButton->setText(tr("&Refresh"));
    refreshButton->setToolTip(tr("Reloads the version list."));
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

void VersionSelectDialog::open()
{
    // Shown first, so the load's progress and any failure box have a window.
    QDialog::open();
    m_versionWidget->initialize(m_vlist, true);
    m_versionWidget->selectSearch();
    // -1 means that no column was asked for, and the widget keeps its own sizing.
    if (resizeOnColumn != -1)
        m_versionWidget->setResizeOn(resizeOnColumn);
}

int VersionSelectDialog::exec()
{
    // QDialog::exec shows the dialog but does not call open, so without this the list would never
    // be handed to the widget.
    open();
    return QDialog::exec();
}

BaseVersion::Ptr VersionSelectDialog::selectedVersion() const
{
    return m_versionWidget->selectedVersion();
}

void VersionSelectDialog::setCurrentVersion(const QString& id)
{
    m_versionWidget->setCurrentVersion(id);
}

void VersionSelectDialog::setEmptyString(QString text)
{
    m_versionWidget->setEmptyString(text);
}

void VersionSelectDialog::setEmptyErrorString(QString text)
{
    m_versionWidget->setEmptyErrorString(text);
}

void VersionSelectDialog::setExactFilter(int role, QString value)
{
    m_versionWidget->setExactFilter(role, value);
}

void VersionSelectDialog::setExactIfPresentFilter(int role, QString value)
{
    m_versionWidget->setExactIfPresentFilter(role, value);
}

void VersionSelectDialog::setContainsFilter(int role, QString value)
{
    m_versionWidget->setContainsFilter(role, value);
}

void VersionSelectDialog::selectRecommended()
{
    m_versionWidget->selectRecommended();
}

void VersionSelectDialog::setResizeOn(int column)
{
    // Only stored here; open passes it on, so a call made after opening waits for the next one.
    resizeOnColumn = column;
}

void VersionSelectDialog::on_refreshButton_clicked()
{
    // Loads through the widget directly, without repeating the initialize and search steps of
    // open.
    m_versionWidget->loadList(true);
}
