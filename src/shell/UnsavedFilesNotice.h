#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QMessageBox;
class QWidget;
class UnsavedFiles;
struct UnsavedFile;

// Tells the player, in a notice over the main window, which of their changes
// are not saved yet and why: once per file, as soon as the window shows or the
// file's save fails. The notice lists the files still unsaved and goes once
// their saves have landed. It holds nothing up.
class UnsavedFilesNotice : public QObject {
    Q_OBJECT
public:
    // files may be null: nothing is told.
    UnsavedFilesNotice(UnsavedFiles* files, QWidget* window);

    // The notice's box for these files, not opened.
    static QMessageBox* makeBox(const QList<UnsavedFile>& files, QWidget* parent);
    // The box's list: each file and why it is not saved.
    static QString describe(const QList<UnsavedFile>& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell();
    void forget(const QString& path);

    UnsavedFiles* m_files = nullptr;
    QWidget* m_window = nullptr;
    // The files told since their save last failed.
    QSet<QString> m_told;
    QPointer<QMessageBox> m_box;
};
