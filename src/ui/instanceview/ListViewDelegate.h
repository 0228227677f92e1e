#pragma once

#include <QStyledItemDelegate>

// Paints the instance tiles: wide cards with cover, title, tags and a play
// chip in card mode, small icon tiles with a status badge otherwise; edits
// names in place.
class ListViewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListViewDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    bool cardMode = false;

    // Covers larger than this on a side are not decoded.
    static constexpr int maxCoverSide = 8192;

signals:
    void textChanged(QString before, QString after);

private slots:
    void editingDone();

private:
    QStyleOptionViewItem classicOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintCard(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintClassic(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
