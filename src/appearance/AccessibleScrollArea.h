#pragma once

#include <QAccessibleWidget>
#include <QWidgetList>

class QAbstractScrollArea;

namespace Quorvale {

// A scroll area as assistive tools see it: its viewport, the holders of its
// shown scroll bars and its shown corner widget, as Qt's own reading lists
// them. The list is made once per call and every index is checked against it:
// a bar that hid since the tool counted the children would otherwise be read
// past the list's end.
class AccessibleScrollArea : public QAccessibleWidget {
public:
    explicit AccessibleScrollArea(QAbstractScrollArea* area);

    bool isValid() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The children now, in the order the tool reads them.
    QWidgetList shownChildren() const;

private:
    QAbstractScrollArea* area() const;
};

// For QAccessible::installFactory: serves every widget that Qt reads as a
// plain scroll area (the scroll areas themselves and views without a reading
// of their own); item views and text views keep Qt's own.
QAccessibleInterface* accessibleScrollAreaFactory(const QString& className, QObject* object);

// Installs the factory once; later calls do nothing.
void installAccessibleScrollArea();

}  // namespace Quorvale
