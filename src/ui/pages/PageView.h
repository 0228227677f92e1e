#pragma once

#include <QListView>

// The strip of page tabs.
class PageView : public QListView {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A strip laid out left to right packs its tabs when they do not fit.
    void updateCompact();
};
