#pragma once

#include "instances/ShortcutServices.h"

class FileChooser;

// The message boxes and the save dialog of desktop shortcuts, all opened
// without waiting.
class ShortcutBoxes : public ShortcutServices {
public:
    // files gives the chooser that asks for the save path, looked up when
    // asking; without it a plain window-modal file dialog asks.
    explicit ShortcutBoxes(std::function<FileChooser*()> files = {});

    void critical(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    void chooseSavePath(QWidget* parent, const QString& caption, const QString& proposedFile, const QString& filter,
                        QObject* context, std::function<void(const QString& path)> answer) override;

private:
    std::function<FileChooser*()> m_files;
};
