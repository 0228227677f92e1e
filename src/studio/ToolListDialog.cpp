#include "studio/ToolListDialog.h"

#include "studio/FeatureStudio.h"
#include "studio/ToolCatalogue.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace Quorvale::Studio {

namespace {

// Enter in the search field or the list chooses the current row and goes no
// further: the dialog's default button must not act on the same key.
class ChooseOnEnter : public QObject {
public:
    ChooseOnEnter(QObject* parent, std::function<void()> choose) : QObject(parent), m_choose(std::move(choose)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_choose();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_choose;
};

// Rows as wide as the list's view at most: a long row is cut short with an
// ellipsis where a small window leaves it no room, rather than the whole
// list scrolling sideways.
class ViewWidthRows : public QStyledItemDelegate {
public:
    explicit ViewWidthRows(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        hint.setWidth(std::min(hint.width(), m_list->viewport()->width()));
        return hint;
    }

private:
    QListWidget* m_list;
};

}  // namespace

ToolListDialog::ToolListDialog(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool palette)
    : ToolDialog(parent, palette ? QStringLiteral("Command palette") : QStringLiteral("Quorvale tools")),
      m_services(services),
      m_instance(instance),
      m_palette(palette)
{
    setObjectName(palette ? QStringLiteral("quorvaleCommandPalette") : QStringLiteral("quorvaleFeatureStudio"));
    if (palette)
        resize(680, 560);
    else
        resize(980, 720);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("quorvaleToolSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search all 50 tools…"));
    m_search->setAccessibleName(QStringLiteral("Search tools"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("quorvaleToolList"));
    m_list->setAccessibleName(QStringLiteral("Tools"));
    m_list->setItemDelegate(new ViewWidthRows(m_list));
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Laid out again as the view's width changes, so the rows follow it.
    m_list->setResizeMode(QListView::Adjust);
    layout->addWidget(m_list, 1);
    QPushButton* open = addButton(QStringLiteral("OPEN SELECTED TOOL"), [this] { choose(); });
    open->setObjectName(QStringLiteral("quorvaleOpenTool"));
    auto* note = new QLabel(
        QStringLiteral("Minecraft Java 1.21.11 + Fabric. Local tools never change the game's supported release or loader."), this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    layout->addWidget(note);
    doneButton();

    auto* enter = new ChooseOnEnter(this, [this] { choose(); });
    m_search->installEventFilter(enter);
    m_list->installEventFilter(enter);
    connect(m_list, &QListWidget::itemActivated, this, [this] { choose(); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { fill(text); });
    // Styled before it is filled: with a screen reader's bridge on, selecting
    // the first row lays the rows out at once, and a list not yet styled
    // places them without the sheet's padding, closer than their selection
    // is drawn, until the next search.
    m_list->ensurePolished();
    fill(QString());
    setTabOrder(m_search, m_list);
    m_search->setFocus();
}

ToolListDialog::~ToolListDialog() = default;

void ToolListDialog::fill(const QString& text)
{
    m_list->clear();
    for (const ToolEntry& entry : matchingTools(text)) {
        auto* row = new QListWidgetItem(toolRowText(entry), m_list);
        row->setData(Qt::UserRole, entry.id);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void ToolListDialog::choose()
{
    QListWidgetItem* current = m_list->currentItem();
    if (!current)
        return;
    const int id = current->data(Qt::UserRole).toInt();
    if (m_palette) {
        m_chosen = id;
        accept();
    } else {
        runFeature(m_services, id, this, m_instance);
    }
}

}  // namespace Quorvale::Studio
