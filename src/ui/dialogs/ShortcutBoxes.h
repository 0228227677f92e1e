#pragma once

#include "instances/ShortcutServices.h"

// The message boxes of desktop shortcuts, opened without waiting, and their
// save dialog, which answers at once (modal).
class ShortcutBoxes : public ShortcutServices {
public:
    void critical(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    QString chooseSavePath(QWidget* parent, const QString& caption, const QString& proposedFile,
                           const QString& filter) override;
};
