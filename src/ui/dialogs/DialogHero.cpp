/*
 * Builds the logo and title band for the top of a dialog and hands its parts back, leaving the
 * caller to place the frame in a layout.
 */
#include "ui/dialogs/DialogHero.h"

#include "buildconfig/BuildConfig.h"
#include "appearance/Motion.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

DialogHero makeDialogHero(QWidget* parent,
                          const QString& title,
                          const QString& titleObjectName,
                          int logoSize,
                          const QMargins& margins,
                          int fadeMs)
{
    DialogHero hero;
    hero.frame = new QFrame(parent);
    hero.frame->setObjectName(QStringLiteral("quorvaleDialogHero"));
    hero.layout = new QHBoxLayout(hero.frame);
    hero.layout->setContentsMargins(margins);
    auto* logo = new QLabel(hero.frame);
    logo->setPixmap(launcherLogo().pixmap(logoSize, logoSize, QIcon::Normal, QIcon::Off));
    hero.layout->addWidget(logo);
    hero.title = new QLabel(title, hero.frame);
    hero.title->setObjectName(titleObjectName);
    // Keeps markup characters in a title visible as typed, where QLabel would otherwise guess at
    // rich text.
    hero.title->setTextFormat(Qt::PlainText);
    hero.layout->addWidget(hero.title, 1);
    QFrame* frame = hero.frame;
    // The frame is the timer's context object, so the call is dropped if the frame is destroyed
    // first.
    QTimer::singleShot(0, frame, [frame, fadeMs] { Quorvale::fadeIn(frame, fadeMs); });
    return hero;
}

QIcon launcherLogo()
{
    return QIcon(QStringLiteral(":/") + BuildConfig.iconFileName);
}
