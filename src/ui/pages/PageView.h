#pragma once

#include <QListView>

// The strip of page tabs.
class PageView : public QListView {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
