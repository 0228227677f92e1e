/*
 * Declares the dialog that offers optional mods and reports the chosen names from its list model.
 */
#pragma once

#include "modpacks/atlauncher/PackManifest.h"

#include <QDialog>
#include <QStringList>

class AtlOptionalModListModel;
class QGridLayout;
class QPushButton;
class QTreeView;
namespace Net {
class Environment;
}

// Asks which optional mods of an ATLauncher pack version to install.
class AtlOptionalModDialog : public QDialog {
    Q_OBJECT
public:
    // Allocated by the constructor and deleted by the destructor; the widgets themselves belong to
    // the dialog.
    struct Form {
        QGridLayout* gridLayout_2 = nullptr;
        QTreeView* treeView = nullptr;
        QPushButton* shareCodeButton = nullptr;
        QPushButton* selectRecommendedButton = nullptr;
        QPushButton* clearAllButton = nullptr;
        QPushButton* installButton = nullptr;
    };

    struct Services {
        Net::Environment* net = nullptr;
    };

    AtlOptionalModDialog(Services services, QWidget* parent, const ATLauncher::PackVersion& version,
                         QList<ATLauncher::VersionMod> mods);
    ~AtlOptionalModDialog() override;

    QStringList selectedModNames() const;
    // Owned by the dialog: do not delete it or keep it longer.
    AtlOptionalModListModel* model() const { return listModel; }

private:
    // Passes a non-empty code on to the model.
    void askShareCode();

    Form* ui = nullptr;
    AtlOptionalModListModel* listModel = nullptr;
};
