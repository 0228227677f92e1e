#pragma once

#include <QIcon>
#include <QSize>
#include <QWidget>

// One icon, drawn as the largest square that fits, centred; its size hint is
// the size it was made with.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(QWidget* parent, QIcon icon, QSize size);

    void setIcon(QIcon icon);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_size;
    QIcon m_icon;
};
