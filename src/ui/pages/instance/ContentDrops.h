#pragma once

#include <QStringList>

class QAbstractItemModel;
class QWidget;

// Drops and their outcome on a content page, beside the list's own handling.
namespace ContentDrops {

// Lets target take the drops the model takes, as the list does: its empty
// state is where the first file is dragged.
void acceptDrops(QWidget* target, QAbstractItemModel* model);

// One window-modal notice naming each refused file and why; it does not
// wait for the user.
void showRefusals(QWidget* parent, const QStringList& refusals);

}  // namespace ContentDrops
