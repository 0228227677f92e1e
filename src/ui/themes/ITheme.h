#pragma once

#include "launch/MessageLevel.h"

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QString>
#include <QStringList>

// Colours of log lines by level: background first, then text. A level absent
// from a map keeps the view's own colour for that role.
struct LogColors {
    QMap<MessageLevel, QColor> background;
    QMap<MessageLevel, QColor> foreground;
};

// A widget theme: the Qt style, palette, style sheet and log colours that make
// the look of the whole program.
class ITheme {
public:
    virtual ~ITheme() = default;
    // Makes this theme the application's look; initial is true for the first
    // apply at start-up.
    virtual void apply(bool initial);
    virtual QString id() = 0;
    virtual QString name() = 0;
    virtual QString tooltip() = 0;
    virtual bool hasStyleSheet() = 0;
    virtual QString appStyleSheet() = 0;
    virtual QString qtTheme() = 0;
    virtual QPalette colorScheme() = 0;
    virtual QColor fadeColor() = 0;
    virtual double fadeAmount() = 0;
    virtual LogColors logColorScheme();
    virtual QStringList getResourcePaths();
};

// palette with the Disabled colours of its main roles mixed from the Active
// ones towards color by amount.
QPalette fadeDisabledPalette(QPalette palette, double amount, QColor color);

// Fatal on black; the other alarming levels in accent colours, tinted towards
// the text colour on a dark palette.
LogColors defaultLogColorScheme(const QPalette& palette);
