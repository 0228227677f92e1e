#pragma once

#include "core/Installable.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

// What desktop shortcuts need of the running program and of the user: how the
// launcher was started, and its message boxes and save dialog. The widget layer
// installs the real boxes; the default logs them and chooses no file.
class ShortcutServices : public Installable<ShortcutServices> {
public:
    virtual ~ShortcutServices();

    // The launcher's own executable.
    virtual QString programPath() const;
    // The APPIMAGE variable of an AppImage run.
    virtual QString appImage() const;
    virtual bool isFlatpak() const;

    // Modal boxes titled "Create Shortcut".
    virtual void critical(QWidget* parent, const QString& text);
    virtual void information(QWidget* parent, const QString& text);
    // Asks where to save without waiting: `answer` later gets the chosen
    // path, or an empty text when cancelled, and never runs once `context`
    // or `parent` is gone.
    virtual void chooseSavePath(QWidget* parent, const QString& caption, const QString& proposedFile,
                                const QString& filter, QObject* context,
                                std::function<void(const QString& path)> answer);
};
