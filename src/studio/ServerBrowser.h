#pragma once

#include "studio/ServerRows.h"
#include "studio/ToolDialog.h"


class MinecraftInstance;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace Quorvale::Studio {

class StudioPrompts;
class StudioServices;

// The server page shared by the server tools: every saved address of every
// instance, filtered by a search text, with ping, add and join, plus the one
// control of the tool it was opened as. Addresses are contacted only when
// the user pings or joins.
class ServerBrowser : public ToolDialog {
public:
    // The page title of a tool id; "Quick Join" for any id without its own.
    static QString titleFor(int tool);

    // instance may be null; it only decides where an added address is kept.
    struct Services {
        StudioServices* studio = nullptr;
        StudioPrompts* prompts = nullptr;
    };

    ServerBrowser(Services services, QWidget* parent, MinecraftInstance* instance, int tool);
    ~ServerBrowser() override;

    // Rebuilds the list from the stores for the current search text.
    void refill();

    void pingSelected();
    void setGroup();
    void toggleAlert();
    void associateSelected();
    void addAddress();
    void saveCopiedAddress();
    void joinSelected();

    QLineEdit* search = nullptr;
    QTreeWidget* list = nullptr;
    // The clipboard line of the detection tool, null for the others.
    QLabel* clipboard = nullptr;

private:
    void saveAddress(const QString& address);
    void showClipboard();

    Services m_services;
    MinecraftInstance* m_instance;
    ServerRowSource m_rows;
    // The key of each shown row, in the list's order.
    QList<quint64> m_shownKeys;
};

}  // namespace Quorvale::Studio
