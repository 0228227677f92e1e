#pragma once

// The screenshot gallery: every building block shown under every widget theme
// and icon theme, one PNG each, for a reviewer to look through. A new building
// block is one more line in shots().

#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QWidget;
class ThemeManager;

namespace Gallery {

struct Shot {
    struct State;
    Shot() = default;
    Shot(QString name, std::function<QWidget*(ThemeManager&)> make, QList<State> states = {});

    QString name;
    // Builds the widget to photograph; the gallery owns and deletes it.
    std::function<QWidget*(ThemeManager& manager)> make;
    // A window shown in several states is built once: each state is set on
    // it in turn and shot under the state's name (a state sets all it needs,
    // whatever came before). A shot without states is shot as built.
    struct State {
        QString name;
        std::function<void(QWidget* window)> apply;
    };
    QList<State> states;
    // The checks go through every look with the window; a shot of the same
    // window at another size, or one drawn in a look of its own, says no.
    bool everyLook = true;
};

// For a state (or a shot's make) whose window waits for something of its
// own: waits, bounded generously, until `ready`; when it times out the run
// ends with "<picture> did not settle: <what> did not happen" rather than
// shooting and checking the window half done.
void waitInShot(const std::function<bool()>& ready, const QString& what);

// The names of the pictures the shots make, in order.
QStringList pictureNames(const QList<Shot>& shots);

const QList<Shot>& shots();

// Which pairs of widget theme and icon theme run() shoots: every pair, every
// widget theme with "dx_blue", or every other icon theme with "dark". The
// last two together are a sample for a quick check.
enum class Pairs { Every, EachWidgetTheme, EachOtherIconTheme };

// Writes <theme>/<icon theme>/<shot>.png under outDir for every widget theme
// (the built-in ones, each style key and a fixture custom theme) and every
// built-in icon theme. Runs in a fresh data folder of its own. Returns the
// files written; stops at the first file that cannot be written.
QStringList run(const QString& outDir, QString* error, Pairs pairs = Pairs::Every);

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
// A look of the program: a colour preset of the appearance studio (its row
// in appearancePresets()), with or without high contrast.
struct Look {
    int preset = 1;
    QString slug;
    bool highContrast = false;
    // The studio's colours for the preset.
    QJsonObject theme;
    QString name() const { return highContrast ? slug + " high contrast" : slug; }
};
QList<Look> looks();
// Sets the look on the running program, as the studio's preset and the
// accessibility page do; resetLook() goes back to the default colours.
void setLook(const Look& look);
void resetLook();

// Called with each window of an area while it shows in the dark theme,
// right after its picture: the checks run on the window the picture is of.
using Inspect = std::function<void(const QString& picture, QWidget* window)>;
// And in each of looks, set once per window after its dark pictures, with
// every state of the window (the default colours come back after).
using InspectInLook = std::function<void(const Look& look, const QString& picture, QWidget* window)>;
// Each dark picture of a dialog or main window is also taken at its minimum
// size (the one it sets, else the one its layout needs), as
// <picture>-minimum.png, and handed to inspect under that name; the window
// gets its size back after.
QStringList runArea(const Area& area, const QString& outDir, QString* error, const Inspect& inspect = {},
                    const QList<Look>& looks = {}, const InspectInLook& inspectInLook = {});

// Builds and shows the named pictures of area in the look (dark widget theme)
// with the area's fixtures, and hands each window to inspect while it shows.
void inspectArea(const Area& area, const QStringList& pictures, const Inspect& inspect);

// Builds the named shot of area once and, for each look in turn, sets the
// look and hands every state of the window (or the window as built) to
// inspect: a look is set once per window, not once per picture.
void inspectInLooks(const Area& area, const QString& shot, const QList<Look>& looks,
                    const std::function<void(const Look& look, const QString& picture, QWidget* window)>& inspect);

} // namespace Gallery
