#pragma once

#include "core/Installable.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace Quorvale::Studio {

// The questions and file choosers of the tool pages. The default shows the
// standard modal dialogs; tests install their own answers, so no real
// dialog opens.
class StudioPrompts : public Installable<StudioPrompts> {
public:
    virtual ~StudioPrompts();

    // One of items (the first preselected, not editable); empty when cancelled.
    virtual std::optional<QString> getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items);
    // A line of text starting from initial; empty when cancelled, the text as typed otherwise.
    virtual std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label, const QString& initial);
    // A file to read; empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
    // Where to save, proposing file; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter);
};

}  // namespace Quorvale::Studio
