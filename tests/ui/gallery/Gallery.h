#pragma once

// The screenshot gallery: every building block shown under every widget theme
// and icon theme, one PNG each, for a reviewer to look through. A new building
// block is one more line in shots().

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QWidget;
class ThemeManager;

namespace Gallery {

struct Shot {
    QString name;
    // Builds the widget to photograph; the gallery owns and deletes it.
    std::function<QWidget*(ThemeManager& manager)> make;
};

const QList<Shot>& shots();

// Writes <theme>/<icon theme>/<shot>.png under outDir for every widget theme
// (the built-in ones, each style key and a fixture custom theme) and every
// built-in icon theme. Runs in a fresh data folder of its own. Returns the
// files written; stops at the first file that cannot be written. A sample
// (everyPair false) pairs every widget theme with "dx_blue" and every icon
// theme with "dark" only, for a quick check.
QStringList run(const QString& outDir, QString* error, bool everyPair = true);

// The studio's colour presets: its preset row and the name in file names.
const QList<std::pair<int, QString>>& appearancePresets();

// Writes studio-<preset>.png and message-box-<preset>.png (a box with its
// stars) under outDir for every colour preset, over the dark widget theme.
QStringList runAppearance(const QString& outDir, QString* error);

// The small dialogs and widgets, written as <theme>/<shot>.png under outDir
// for the dark and bright themes, with the loopback metadata service, game
// instances and a mod file of their own.
const QList<Shot>& widgetShots();
QStringList runWidgets(const QString& outDir, QString* error);

// A window's own folder of shots, build/screenshots/<name>/<theme>/<shot>.png
// for the dark and bright themes. Each window's shots live in a file of their
// own that registers its area with a static AreaRegistrar.
struct Area {
    QString name;
    std::function<QList<Shot>()> shots;
};
const QList<Area>& areas();
struct AreaRegistrar {
    AreaRegistrar(const QString& name, std::function<QList<Shot>()> shots);
};
QStringList runArea(const Area& area, const QString& outDir, QString* error);
// Shows each of the area's shots, as runArea does in the dark theme, and hands
// it to the visitor before deleting it.
void visitArea(const Area& area, const std::function<void(QWidget*, const QString& name)>& visit);

// Builds and shows the named shots of area in the look (dark widget theme)
// with the area's fixtures, and hands each window to inspect while it shows.
void inspectArea(const Area& area, const QStringList& shotNames,
                 const std::function<void(const Shot& shot, QWidget* window)>& inspect);

} // namespace Gallery
