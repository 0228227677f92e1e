#pragma once

#include <QStringList>

#include <functional>

class QLabel;
class QMimeData;
class QWidget;

// Drops on the Worlds page: what is dropped is sorted here by a look at each
// path (never by reading it), and what cannot be a world is refused in words.
namespace WorldDrops {

struct Sorted {
    QStringList archives;
    QStringList folders;
    // One "name: reason" line each.
    QStringList refusals;
};

// Files already in savesFolder are left out, without a word.
Sorted sort(const QMimeData* data, const QString& savesFolder);

// Takes every drag of addresses onto target (a refusal is told on the drop);
// a drop goes to onDrop.
void acceptDrops(QWidget* target, std::function<void(const QMimeData*)> onDrop);

// Shows lines in the page's notice (hidden when there are none) and logs them.
void tell(QLabel* notice, const QStringList& lines);

}  // namespace WorldDrops
