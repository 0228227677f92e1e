#pragma once

#include <QIcon>
#include <QMargins>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;

// The band at the top of a restyled dialog: the logo and an upper-case title,
// on a frame the application style sheet paints. It fades in on the next turn
// of the event loop.
struct DialogHero {
    QFrame* frame = nullptr;
    QHBoxLayout* layout = nullptr;
    QLabel* title = nullptr;
};

DialogHero makeDialogHero(QWidget* parent,
                          const QString& title,
                          const QString& titleObjectName,
                          int logoSize,
                          const QMargins& margins,
                          int fadeMs);

// The program's logo, from the icon the build configuration names.
QIcon launcherLogo();
