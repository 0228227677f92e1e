/*
 * Builds a panel that lists the interface languages, swaps the list for a note while it has no
 * rows, and offers a checkbox for the system's regional formats. A picked row goes through
 * languageRowChanged to the settings service, and a change of the Language setting comes back
 * through languageSettingChanged, which moves the current row. The constructor fills the controls
 * before it connects them, so showing the stored state does not count as a choice. Visible texts
 * are set only in retranslate, which the constructor does not call, so the labels stay blank until
 * it runs.
 */
#include "ui/widgets/LanguageSelectionWidget.h"

#include "buildconfig/BuildConfig.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "ui/SettingsServices.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

LanguageSelectionWidget::LanguageSelectionWidget(Services services, QWidget* parent) : QWidget(parent), m_services(services)
{
    Q_ASSERT(m_services.settings);
    setObjectName(QStringLiteral("languageSelectionWidget"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    languageView = new QTreeView(this);
    languageView->setObjectName(QStringLiteral("languageView"));
    languageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    languageView->setAlternatingRowColors(true);
    languageView->setRootIsDecorated(false);
    languageView->setItemsExpandable(false);
    languageView->setWordWrap(true);
    languageView->header()->setCascadingSectionResizes(true);
    languageView->header()->setStretchLastSection(false);
    verticalLayout->addWidget(languageView);
    // In place of an empty list (offline, before the translations index came).
    emptyNote = new QLabel(this);
    emptyNote->setObjectName(QStringLiteral("languagesEmptyNote"));
    emptyNote->setWordWrap(true);
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout->addWidget(emptyNote);
    helpUsLabel = new QLabel(this);
    helpUsLabel->setObjectName(QStringLiteral("helpUsLabel"));
    helpUsLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    helpUsLabel->setOpenExternalLinks(true);
    helpUsLabel->setWordWrap(true);
    verticalLayout->addWidget(helpUsLabel);
    formatCheckbox = new QCheckBox(this);
    formatCheckbox->setObjectName(QStringLiteral("formatCheckbox"));
    verticalLayout->addWidget(formatCheckbox);

    SettingsObject* settings = m_services.settings->globalSettings();
    // Set before the connection below, so showing the stored value does not write it back. Without
    // global settings the box starts unchecked.
    formatCheckbox->setChecked(settings && settings->get(QStringLiteral("UseSystemLocale")).toBool());
    connect(formatCheckbox, &QCheckBox::stateChanged, this,
            [this] { m_services.settings->setUseSystemLocale(formatCheckbox->isChecked()); });

    const QModelIndex selected = m_services.settings->selectedLanguageIndex();
    languageView->setModel(m_services.settings->translations());
    // This must follow setModel, which gives the view a fresh selection model with no current row.
    languageView->setCurrentIndex(selected);
    languageView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Without a model there is no section to stretch.
    if (languageView->header()->count() > 0)
        languageView->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    // There is a selection model to connect to only once a model is set. Another setModel call
    // would replace it and lose this connection.
    if (languageView->selectionModel())
        connect(languageView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &LanguageSelectionWidget::languageRowChanged);
    // The list may fill or empty later, so each of these changes checks again whether the list or
    // the note is due.
    if (QAbstractItemModel* model = languageView->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &LanguageSelectionWidget::showListOrNote);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LanguageSelectionWidget::showListOrNote);
        connect(model, &QAbstractItemModel::modelReset, this, &LanguageSelectionWidget::showListOrNote);
    }
    // The signals above report later changes only; the state at construction needs this direct
    // call.
    showListOrNote();
    if (settings) {
        if (auto language = settings->getSetting(QStringLiteral("Language")))
            connect(language.get(), &Setting::SettingChanged, this, &LanguageSelectionWidget::languageSettingChanged);
    }
}

LanguageSelectionWidget::~LanguageSelectionWidget() = default;

QString LanguageSelectionWidget::selectedLanguageKey() const
{
    // With no current row, as in an empty list, the key is an empty string.
    const QModelIndex current = languageView->currentIndex();
    return current.isValid() ? current.data(Qt::UserRole).toString() : QString();
}

void LanguageSelectionWidget::retranslate()
{
    // The URL lands inside a quoted href, so it is escaped: an "&" becomes "&amp;", and a quote
    // cannot end the attribute early.
    helpUsLabel->setText(tr("Don't see your language or the quality is poor?<br/><a href=\"%1\">Help us with translations!</a>")
                             .arg(BuildConfig.translationsUrl.toHtmlEscaped()));
    formatCheckbox->setText(tr("Use system regional standards"));
    emptyNote->setText(tr("No languages are listed yet. Their list is downloaded from the translations server, which "
                          "could not be reached or has not answered; the interface stays in English until then."));
    languageView->setAccessibleName(tr("Languages"));
}

void LanguageSelectionWidget::showListOrNote()
{
    const QAbstractItemModel* model = languageView->model();
    // A missing model counts as an empty one, so exactly one of the list and the note is shown.
    const bool empty = !model || model->rowCount() == 0;
    languageView->setVisible(!empty);
    emptyNote->setVisible(empty);
}

void LanguageSelectionWidget::languageRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current == previous)
        return;
    const QString key = current.data(Qt::UserRole).toString();
    m_services.settings->selectLanguage(key);
    m_services.settings->updateLanguage(key);
}

void LanguageSelectionWidget::languageSettingChanged(const Setting&, const QVariant&)
{
    // Moving to another row emits currentRowChanged and so runs languageRowChanged as well. If the
    // row is already current nothing is emitted, which ends the round trip after a pick made in
    // this view.
    languageView->setCurrentIndex(m_services.settings->selectedLanguageIndex());
}
