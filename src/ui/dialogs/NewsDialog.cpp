#include "ui/dialogs/NewsDialog.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/WebOnlyTextBrowser.h"
#include "ui/widgets/ProjectDescriptionPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// For a single-quoted attribute: the title escape leaves the apostrophe.
QString attributeEscaped(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

}  // namespace

struct NewsDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QListWidget* articleListWidget = nullptr;
    QLabel* articleTitleLabel = nullptr;
    ProjectDescriptionPage* currentArticleContentBrowser = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* toggleListButton = nullptr;

    void setup(QDialog* dialog, Net::Environment* net)
    {
        dialog->setObjectName(QStringLiteral("NewsDialog"));
        dialog->resize(800, 500);
        dialog->setSizeGripEnabled(true);
        dialog->setWindowTitle(NewsDialog::tr("News"));
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        auto* horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        auto* leftVerticalLayout = new QVBoxLayout();
        leftVerticalLayout->setObjectName(QStringLiteral("leftVerticalLayout"));
        articleListWidget = new QListWidget(dialog);
        articleListWidget->setObjectName(QStringLiteral("articleListWidget"));
        articleListWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        articleListWidget->setSortingEnabled(false);
        articleListWidget->setAccessibleName(NewsDialog::tr("Articles"));
        leftVerticalLayout->addWidget(articleListWidget);
        horizontalLayout->addLayout(leftVerticalLayout);
        auto* rightVerticalLayout = new QVBoxLayout();
        rightVerticalLayout->setObjectName(QStringLiteral("rightVerticalLayout"));
        articleTitleLabel = new QLabel(QStringLiteral("Placeholder"), dialog);
        articleTitleLabel->setObjectName(QStringLiteral("articleTitleLabel"));
        articleTitleLabel->setAlignment(Qt::AlignCenter);
        articleTitleLabel->setTextFormat(Qt::RichText);
        articleTitleLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // Opened here, and only web addresses.
        articleTitleLabel->setOpenExternalLinks(false);
        rightVerticalLayout->addWidget(articleTitleLabel);
        currentArticleContentBrowser = new ProjectDescriptionPage({ .net = net }, dialog);
        currentArticleContentBrowser->setObjectName(QStringLiteral("currentArticleContentBrowser"));
        currentArticleContentBrowser->setTextInteractionFlags(Qt::TextBrowserInteraction);
        currentArticleContentBrowser->setAccessibleName(NewsDialog::tr("Article"));
        rightVerticalLayout->addWidget(currentArticleContentBrowser);
        horizontalLayout->addLayout(rightVerticalLayout);
        verticalLayout->addLayout(horizontalLayout);

        auto* gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        toggleListButton = new QPushButton(NewsDialog::tr("Hide article list"), dialog);
        toggleListButton->setObjectName(QStringLiteral("toggleListButton"));
        toggleListButton->setAutoDefault(false);
        gridLayout->addWidget(toggleListButton, 0, 0);
        closeButton = new QPushButton(NewsDialog::tr("Close"), dialog);
        closeButton->setObjectName(QStringLiteral("closeButton"));
        // A button of its own size at the right, as in every other dialog.
        gridLayout->setColumnStretch(1, 1);
        gridLayout->addWidget(closeButton, 0, 2);
        verticalLayout->addLayout(gridLayout);
        QObject::connect(closeButton, &QPushButton::clicked, dialog, &QDialog::accept);
    }
};

NewsDialog::NewsDialog(QList<NewsEntryPtr> entries, Services services, QWidget* parent)
    : QDialog(parent), m_services(services), ui(new Form)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    ui->setup(this, m_services.net);
    // Styled before its rows come: a screen reader's bridge lays the list out
    // as soon as the first row is selected, and rows laid out unstyled would
    // keep their unstyled height under styled items.
    ui->articleListWidget->ensurePolished();
    for (const NewsEntryPtr& entry : entries) {
        ui->articleListWidget->addItem(entry->title);
        // A title wider than the list shows whole here.
        ui->articleListWidget->item(ui->articleListWidget->count() - 1)->setToolTip(entry->title);
        m_rows.append(entry);
        m_entries.insert(entry->title, entry);
    }
    connect(ui->articleListWidget, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows.size())
            showArticle(m_rows.at(row));
    });
    connect(ui->toggleListButton, &QPushButton::clicked, this, &NewsDialog::toggleArticleList);
    connect(ui->articleTitleLabel, &QLabel::linkActivated, this,
            [](const QString& link) { WebOnlyTextBrowser::openWebAddress(QUrl(link)); });
    m_articleListHidden = ui->articleListWidget->isHidden();

    if (!m_rows.isEmpty()) {
        ui->articleListWidget->item(0)->setSelected(true);
        showArticle(m_rows.first());
    } else {
        ui->articleTitleLabel->clear();
    }

    connect(this, &QDialog::finished, this, [this] {
        if (SettingsObject* settings = globalSettings())
            settings->set(QStringLiteral("NewsGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
    });
    if (SettingsObject* settings = globalSettings())
        restoreGeometry(QByteArray::fromBase64(settings->get(QStringLiteral("NewsGeometry")).toString().toUtf8()));
}

SettingsObject* NewsDialog::globalSettings() const
{
    return m_services.instances ? m_services.instances->settings() : nullptr;
}

NewsDialog::~NewsDialog()
{
    delete ui;
}

void NewsDialog::selectedArticleChanged(const QString& title)
{
    if (const NewsEntryPtr entry = m_entries.value(title))
        showArticle(entry);
}

void NewsDialog::showArticle(const NewsEntryPtr& entry)
{
    // Feed titles are plain text; the link only ever leaves as a web address.
    ui->articleTitleLabel->setText(
        QStringLiteral("<a href='%1'>%2</a>").arg(attributeEscaped(entry->link), entry->title.toHtmlEscaped()));
    ui->currentArticleContentBrowser->setText(entry->content);
    ui->currentArticleContentBrowser->flush();
}

void NewsDialog::showEvent(QShowEvent* event)
{
    // Measured once the theme has styled the rows.
    keepTitlesShown();
    QDialog::showEvent(event);
}

void NewsDialog::keepTitlesShown()
{
    // Titles of thirty-odd characters show whole at the dialog's smallest
    // size, without a sideways scroll bar; a longer one scrolls.
    QListWidget* list = ui->articleListWidget;
    list->ensurePolished();
    const int widest = qMin(list->sizeHintForColumn(0), 36 * list->fontMetrics().averageCharWidth());
    if (widest <= 0)
        return;
    // Beside the rows: the frame and the theme's padding, and the room of a
    // scroll bar that shows once the list grows.
    int around = qMax(list->width() - list->viewport()->width(), list->width() - list->contentsRect().width());
    if (!list->verticalScrollBar()->isVisible())
        around += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(widest + around);
}

void NewsDialog::toggleArticleList()
{
    m_articleListHidden = !m_articleListHidden;
    ui->articleListWidget->setHidden(m_articleListHidden);
    ui->toggleListButton->setText(m_articleListHidden ? tr("Show article list") : tr("Hide article list"));
}
