#pragma once

#include "core/Installable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace Quorvale::Studio {

// The questions and file choosers of the tool pages. The default shows the
// standard dialogs (the questions window-modal, answered by callback, never
// once parent is gone); tests install their own answers, so no real dialog
// opens.
class StudioPrompts : public Installable<StudioPrompts> {
public:
    virtual ~StudioPrompts();

    using Answer = std::function<void(const std::optional<QString>& answer)>;
    // One of items (the first preselected, not editable); empty when cancelled.
    virtual void getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items, Answer answered);
    // A line of text starting from initial; empty when cancelled, the text as typed otherwise.
    virtual void getText(QWidget* parent, const QString& title, const QString& label, const QString& initial, Answer answered);
    using FileAnswer = std::function<void(const QString& path)>;
    // A file to read; empty when cancelled.
    virtual void openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                              FileAnswer answered);
    // Where to save, proposing file; empty when cancelled.
    virtual void saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter,
                              FileAnswer answered);
};

}  // namespace Quorvale::Studio
