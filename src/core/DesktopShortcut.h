#pragma once

#include <QString>
#include <QStringList>

namespace FS {

// Writes a desktop entry that starts `target` with `arguments` and makes it
// executable. An empty destination means the desktop folder, with a file name
// made from `name`; ".desktop" is appended when missing. An empty icon leaves
// out the Icon key. Returns the written path, or an empty string on failure.
QString createShortcut(QString destination, const QString& target, const QStringList& arguments, const QString& name,
                       const QString& icon);

// The file name of a shortcut for name: characters invalid in file names
// become "-", and a name that would denote a folder ("", "." or "..") becomes
// dashes, so the entry always lands inside the folder it is joined to. A long
// name is cut, between characters, to what a file name can hold with the
// ".desktop" suffix; the entry's Name keeps it whole.
QString shortcutFileName(const QString& name);

// The value escapes of a desktop entry string: backslash, line feed, carriage
// return and tab. Nothing else changes.
QString escapeDesktopString(const QString& value);

// One word of an Exec value, quoted so that a desktop entry parser gives the
// word back unchanged.
QString quoteDesktopExecArgument(const QString& word);

}  // namespace FS
