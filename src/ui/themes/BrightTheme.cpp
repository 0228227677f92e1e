/*
 * Supplies the names and colours of a light theme, which is drawn from its palette alone, without
 * a style sheet.
 */
#include "ui/themes/BrightTheme.h"

#include <QObject>

QString BrightTheme::id()
{
    // Not translated, unlike name(), so it stays the same in every interface language.
    return QStringLiteral("bright");
}

QString BrightTheme::name()
{
    return QObject::tr("Bright");
}

QString BrightTheme::tooltip()
{
    return QString();
}

bool BrightTheme::hasStyleSheet()
{
    return false;
}

QString BrightTheme::appStyleSheet()
{
    return QString();
}

QPalette BrightTheme::colorScheme()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(255, 255, 255));
    p.setColor(QPalette::WindowText, QColor(17, 17, 17));
    p.setColor(QPalette::Base, QColor(250, 250, 250));
    p.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    // Tooltips reverse the window's scheme: white text on near-black.
    p.setColor(QPalette::ToolTipBase, QColor(17, 17, 17));
    p.setColor(QPalette::ToolTipText, QColor(255, 255, 255));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, QColor(249, 249, 249));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(37, 137, 164));
    p.setColor(QPalette::Highlight, QColor(137, 207, 84));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // Comes last, so that the fading starts from the finished colours above.
    return fadeDisabledPalette(p, fadeAmount(), fadeColor());
}

QColor BrightTheme::fadeColor()
{
    // The same white as the Window colour, so faded items lean towards the background.
    return QColor(255, 255, 255);
}

double BrightTheme::fadeAmount()
{
    return 0.5;
}
