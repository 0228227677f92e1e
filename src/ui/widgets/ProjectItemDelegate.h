#pragma once

#include <QList>
#include <QPair>
#include <QStyledItemDelegate>

class QTextLayout;

// Paints a search result as a card: check box, icon, title (bold when checked,
// marked when installed) and up to two lines of description. A left click on
// the check box is reported, never applied.
class ProjectItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProjectItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event,
                     QAbstractItemModel* model,
                     const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void checkboxClicked(const QModelIndex& index);

private:
    QStyleOptionViewItem checkBoxOption(const QStyleOptionViewItem& opt, const QStyle* style) const;
};

// Breaks the layout's text into lines of lineWidth: each line's natural width
// and text; height becomes the lines' total height.
QList<QPair<qreal, QString>> layoutTextLines(QTextLayout& layout, int lineWidth, qreal& height);
