#pragma once

// Small text helpers shared across the launcher: digit-aware sorting, splitting at
// the first separator, size texts, and display forms of HTML and URLs.

#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

// Negative when a sorts first, positive when b does, 0 when equal. Numbers compare
// by value, white space is skipped, letters compare by the current locale.
int naturalCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs);

// The text before and after the first separator (excluded). Without a separator the
// whole text is the first part and the second is empty.
QPair<QString, QString> splitFirst(const QString& text, const QString& separator,
                                   Qt::CaseSensitivity cs = Qt::CaseSensitive);
QPair<QString, QString> splitFirst(const QString& text, QChar separator, Qt::CaseSensitivity cs = Qt::CaseSensitive);
QPair<QString, QString> splitFirst(const QString& text, const QRegularExpression& separator);

// "1.50 KiB" style text. Sizes below one kilo unit show as a fraction of it;
// `decimalPoints` only decides when the next unit is taken, the text always has two decimals.
QString humanReadableFileSize(double bytes, bool useSI = false, int decimalPoints = 1);

// Whether text holds a control character (C0, DEL or C1).
bool holdsControlCharacters(const QString& text);

// Text from outside (an archive entry, a path from a pack) as it can stand in
// a sentence: each control character as a "\xNN" escape, nothing else changed.
QString escapeControlCharacters(const QString& text);

// Puts a line break between a closing list and an image right after it, which
// rich-text views otherwise draw on top of each other.
QString htmlListPatch(QString htmlStr);

// Shortens a URL for status lines by dropping path segments next to the file name.
QString truncateUrlHumanFriendly(const QUrl& url, int maxLength, bool hardLimit = false);

// 32 random lower-case hexadecimal digits.
QString randomHexString();
