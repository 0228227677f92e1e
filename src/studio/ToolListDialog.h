#pragma once

#include "studio/StudioContext.h"
#include "studio/ToolDialog.h"

class MinecraftInstance;
class QLineEdit;
class QListWidget;

namespace Quorvale::Studio {

// The searchable list of all tools: the studio window, or the compact
// command palette. In the studio a chosen tool opens over the window, which
// stays; the palette keeps the choice and closes.
class ToolListDialog : public ToolDialog {
public:
    ToolListDialog(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool palette);
    ~ToolListDialog() override;

    // The palette's choice, 0 until one is made.
    int chosen() const { return m_chosen; }
    QLineEdit* search() const { return m_search; }
    QListWidget* list() const { return m_list; }

private:
    void fill(const QString& text);
    void choose();

    StudioContext m_services;
    MinecraftInstance* m_instance;
    bool m_palette;
    int m_chosen = 0;
    QLineEdit* m_search;
    QListWidget* m_list;
};

}  // namespace Quorvale::Studio
