#pragma once

#include <QList>
#include <QToolBar>

class QMenu;

// A tool bar of actions shown as buttons with icon and text. It keeps its own
// ordered list of entries, so callers can insert before or after actions they
// know, remove them again, and offer the bar as a context menu.
class WideBar : public QToolBar {
    Q_OBJECT
    Q_PROPERTY(bool useDefaultAction MEMBER useDefaultAction)
public:
    struct BarEntry {
        enum Type { Action = 1, Separator = 2, Spacer = 3 };
        int type = Action;
        // The bar's own item: the widget action of a button or spacer, or the separator.
        QAction* itemAction = nullptr;
        // The caller's action; a separator inserted before an entry is its own source.
        QAction* sourceAction = nullptr;
    };

    explicit WideBar(QWidget* parent = nullptr);
    WideBar(const QString& title, QWidget* parent = nullptr);

    void addAction(QAction* action);
    void addSeparator();

    // Relative to the entry of a known action; nothing happens without one.
    void insertActionBefore(QAction* before, QAction* action);
    void insertActionAfter(QAction* after, QAction* action);
    void insertSeparator(QAction* before);
    void insertSpacer(QAction* before);
    // The bar's action for the widget; null (nothing inserted) when `before` has no entry.
    QAction* insertWidgetBefore(QAction* before, QWidget* widget);

    // Takes the action's button off the bar; the action itself is left alone.
    void removeAction(QAction* action);

    // A new menu of the bar's actions in order, separators and spacers as
    // menu separators; the caller deletes it.
    QMenu* createContextMenu(QWidget* parent = nullptr, const QString& title = QString());
    // The bar's entries in order, for menus that treat spacers differently.
    const QList<BarEntry>& barEntries() const { return entries; }

private:
    QList<BarEntry>::iterator findEntry(QAction* action);
    QAction* addButton(QAction* before, QAction* action);

    QList<BarEntry> entries;
    bool useDefaultAction = false;
};
