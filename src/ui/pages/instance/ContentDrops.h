#pragma once

#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QMimeData;
class QUrl;
class QWidget;

// Drops and their outcome on a content page, beside the list's own handling.
namespace ContentDrops {

// Lets target take the drops the model takes: the list and its empty state,
// where the first file is dragged. Web addresses among them are refused in words.
void acceptDrops(QWidget* target, QAbstractItemModel* model);

// The same for any page: canTake says whether a drag may drop; take gets the
// drop and says whether it was taken.
void acceptDrops(QWidget* target, std::function<bool(const QMimeData*)> canTake,
                 std::function<bool(const QMimeData*)> take);

// "address: why", for an address that is no file on this computer (a link
// dragged from a browser); its query and user part are left out.
QString webRefusal(const QUrl& url);

// One window-modal notice naming each refused file and why; it does not
// wait for the user.
void showRefusals(QWidget* parent, const QStringList& refusals);

}  // namespace ContentDrops
