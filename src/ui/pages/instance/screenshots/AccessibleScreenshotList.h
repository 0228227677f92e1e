#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QListView;

// The screenshots grid as assistive tools read it: one item per picture, named
// by it. Qt's own list counts its items at the model's top, where a folder
// model holds the file system's root, so it exposed the first picture only.
class AccessibleScreenshotList : public QAccessibleWidget {
public:
    explicit AccessibleScreenshotList(QListView* view);
    ~AccessibleScreenshotList() override;

    // Called once per page made; the factory takes the lists marked by mark().
    static void install();
    static void mark(QListView* view);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QListView* view() const;

    // By row; an item whose row moved is made anew.
    mutable QHash<int, QAccessible::Id> m_items;
};
