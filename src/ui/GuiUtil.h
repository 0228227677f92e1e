#pragma once

#include "net/Redaction.h"

#include <QSet>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>

class DownloadCenterOpener;
class QAbstractItemView;
class QScrollArea;
class QWidget;
class SettingsObject;

namespace Net {
class Environment;
}

namespace GuiUtil {

// Window-modal open-file dialogs that offer the user's standard folders in
// the sidebar and reopen where the dialog with the same key was last left
// (remembered for the run, whether the user accepted or cancelled). They open
// and return at once; chosen gets the chosen files (empty when cancelled)
// once, never after parent is gone.
void openFiles(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent,
               std::function<void(const QStringList& files)> chosen);
void openFile(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent,
              std::function<void(const QString& file)> chosen);
void runOpenFileDialog(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent, bool single,
                       std::function<void(const QStringList& files)> chosen);
void addSidebarPlaceIfExists(QSet<QString>& places, QStandardPaths::StandardLocation location);

using Net::anonymizeLog;

// Puts a masked copy of the text on the clipboard.
void setClipboardText(QString text);

// Uploads a log to the paste service of the settings once the user agreed.
// Returns at once: its questions and its progress window open without
// waiting, and done gets the outcome once, never after parent is gone. An
// error when nothing could be tried; no link when the user declined or the
// upload failed (already shown); else the link, also put on the clipboard.
// The paste service comes from settings (null: the default one); the upload
// goes through net, which must be given.
struct PasteServices {
    SettingsObject* settings = nullptr;
    Net::Environment* net = nullptr;
    // Offered by the progress window; null: not offered.
    DownloadCenterOpener* downloadCenter = nullptr;
};
using PasteResult = std::expected<std::optional<QString>, QString>;
void uploadPaste(const QString& name, const QString& text, QWidget* parent, const PasteServices& services,
                 std::function<void(PasteResult)> done);

// The size a window of the wanted size gets on a screen with the given
// available size, its frame taking frameExtra around it: shrunk so the frame
// fits, never below the minimum.
QSize sizeOnScreen(QSize wanted, QSize minimum, QSize frameExtra, QSize available);

// Moves and, where it must, shrinks a top-level window (never below its
// minimum size) so that its frame lies inside the available area of its screen.
void keepOnScreen(QWidget* window);

// Makes the shown window's current place and state its own, so that a native
// window Qt makes for it anew (for the first OpenGL view in it) opens where
// the old one was, maximised when it was, rather than where and how the window
// manager puts new windows.
void pinToCurrentPlace(QWidget* window);

// Keeps a window's minimum height at what its layout needs at the window's
// current width. Qt sizes a window for its controls' one-line heights, so
// word-wrapped labels that take more lines squeeze the controls above them.
void followHeightForWidth(QWidget* window);

// Keeps a list's minimum height at what rows of its rows (with its header
// and frame) take, so a window shrunk to its minimum still shows them. An
// empty list keeps room for rows of one line of text.
void keepRowsShown(QAbstractItemView* view, int rows = 3);

// Keeps the minimum size of the window at what it must show: every list in
// it at least three rows tall (keepRowsShown), every text box at least
// twenty characters on three lines, lists and boxes added later included.
void keepContentShown(QWidget* window);

// Gives a page whose form has no outer margins the style's usual room on the
// left, top and bottom (and on the right where its layout keeps none), so its
// text and group titles stand off the border of the window's page area as
// every other page's do.
void insetPage(QWidget* page);

// A frameless scroll area around content that is taller or wider than the
// room a small window gives it, so its controls keep their size hints. The
// area takes no focus: Tab goes to the controls inside, and it scrolls to them.
QScrollArea* scrollingArea(QWidget* content, QWidget* parent);

}  // namespace GuiUtil
