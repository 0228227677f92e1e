#pragma once

#include <QObject>

class QTreeView;
class ResourceFolderModel;
class SettingsObject;

// Sizes the columns of a content page's list. The columns the user can size
// grow to the contents of the rows in view, once a load has settled (the scan
// and every parse it started have ended), never per row; they stop growing
// once the user sizes one, and widths kept from an earlier session stand.
// The layout is saved once per change the user makes on the header (a drag
// or a double click on a handle), never for the list's own resizes.
class ResourceColumnSizer : public QObject {
    Q_OBJECT
public:
    // The tree shows the model through a filter model; global as for
    // ResourceFolderColumns::saveColumns.
    ResourceColumnSizer(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global, QObject* parent = nullptr);
};
