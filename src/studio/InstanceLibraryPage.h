#pragma once

#include "studio/ToolDialog.h"

class MinecraftInstance;
class QLineEdit;
class QListWidget;

namespace Quorvale::Studio {

class StudioPrompts;
class StudioServices;

// The instance search page: every instance (or the favourites only) found by
// name and tags, with tag editing, the favourite mark and the instance's
// window. Each change goes to the instance's feature store at once.
class InstanceLibraryPage : public ToolDialog {
public:
    struct Services {
        StudioServices* studio = nullptr;
        StudioPrompts* prompts = nullptr;
    };

    InstanceLibraryPage(Services services, QWidget* parent, bool favouritesOnly);
    ~InstanceLibraryPage() override;

    void refill();
    void editSelected();
    void editTags();
    void toggleFavorite();

    QLineEdit* search = nullptr;
    QListWidget* list = nullptr;

private:
    MinecraftInstance* currentInstance() const;

    Services m_services;
    bool m_favouritesOnly;
};

}  // namespace Quorvale::Studio
