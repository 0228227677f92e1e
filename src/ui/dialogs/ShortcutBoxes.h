#pragma once

#include "instances/ShortcutServices.h"

// The message boxes and save dialog of desktop shortcuts, all modal.
class ShortcutBoxes : public ShortcutServices {
public:
    void critical(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    QString chooseSavePath(QWidget* parent, const QString& caption, const QString& proposedFile,
                           const QString& filter) override;
};
