#pragma once

#include "core/Installable.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// Asks the user for files. The default opens a window-modal file dialog without
// blocking; tests install their own so no real dialog ever opens.
class FileChooser : public Installable<FileChooser> {
public:
    virtual ~FileChooser();

    // Shows the chooser and later calls `answer` once on the caller's thread
    // with the chosen files (empty when cancelled). When `context` is
    // destroyed first, `answer` is not called.
    virtual void chooseFiles(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                             QObject* context, std::function<void(const QStringList& files)> answer);

    // As chooseFiles, for one existing folder (directories only): `answer`
    // gets the folder, or an empty text when cancelled.
    virtual void chooseFolder(QWidget* parent, const QString& title, const QString& folder, QObject* context,
                              std::function<void(const QString& folder)> answer);

    // As chooseFiles, for where to save: `answer` gets the chosen path, as
    // chosen (no suffix is added), or an empty text when cancelled.
    virtual void saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter,
                              QObject* context, std::function<void(const QString& path)> answer);
};
