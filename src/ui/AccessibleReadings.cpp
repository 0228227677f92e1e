/*
 * Registers the program's accessibility factories with Qt, once per process however often it is
 * called.
 */
#include "ui/AccessibleReadings.h"

#include "appearance/AccessibleScrollArea.h"
#include "ui/AccessibleButton.h"
#include "ui/AccessibleComboBox.h"
#include "ui/instanceview/AccessibleInstanceView.h"

#include <QAccessible>

namespace Quorvale {

void installAccessibleReadings()
{
    // The initializer of a local static runs once, even with several threads calling, so no
    // factory is registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleInstanceViewFactory);
        QAccessible::installFactory(accessibleButtonFactory);
        QAccessible::installFactory(accessibleComboBoxFactory);
        installAccessibleScrollArea();
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace Quorvale
