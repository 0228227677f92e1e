#pragma once

#include <QMenu>

// The shell's pop-up menu: translucent and frameless, painted as a panel with
// the theme's corner radius, faded in on opening unless motion is reduced.
class VeskMenu : public QMenu {
public:
    explicit VeskMenu(QWidget* parent = nullptr);
    VeskMenu(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
