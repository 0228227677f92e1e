#pragma once

#include "core/Installable.h"

#include <QColor>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace Quorvale::Appearance {

// The file and colour dialogs of the appearance studio. The default opens the
// toolkit's dialogs window-modal without waiting; the application hands the
// installed one to whoever opens the studio, and tests hand their own answers
// so no real dialog opens. An answer never comes once `context` is gone.
class StudioChoosers : public Installable<StudioChoosers> {
public:
    virtual ~StudioChoosers();

    using FileAnswer = std::function<void(const QString& path)>;
    using ColorAnswer = std::function<void(const QColor& color)>;

    // The chosen file, empty when cancelled.
    virtual void openFile(QWidget* parent, const QString& caption, const QString& filter, QObject* context,
        FileAnswer answer);
    virtual void saveFile(QWidget* parent, const QString& caption, const QString& proposedName,
        const QString& filter, QObject* context, FileAnswer answer);
    // The chosen colour, invalid when cancelled.
    virtual void color(QWidget* parent, const QColor& initial, const QString& title, QObject* context,
        ColorAnswer answer);
};

} // namespace Quorvale::Appearance
