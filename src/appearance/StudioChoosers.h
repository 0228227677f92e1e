#pragma once

#include "core/Installable.h"

#include <QColor>
#include <QString>

class QWidget;

namespace Quorvale::Appearance {

// The file and colour dialogs of the appearance studio. The default opens the
// toolkit's modal dialogs inside the studio's own modal loop; the application
// hands the installed one to whoever opens the studio, and tests hand their
// own answers so no real dialog opens.
class StudioChoosers : public Installable<StudioChoosers> {
public:
    virtual ~StudioChoosers();

    // The chosen file, empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter);
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& proposedName,
        const QString& filter);
    // The chosen colour, invalid when cancelled.
    virtual QColor color(QWidget* parent, const QColor& initial, const QString& title);
};

} // namespace Quorvale::Appearance
