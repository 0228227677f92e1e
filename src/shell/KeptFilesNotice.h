#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class KeptFiles;
class QMessageBox;
class QWidget;
struct KeptFile;

// Tells the player, in a notice over the main window, which of their files
// could not be used as they are, what is wrong with each and where each is
// kept now: those found before the window showed as soon as it shows, later
// ones as they come. A notice does not hold anything up and takes no room
// from the pages.
class KeptFilesNotice : public QObject {
    Q_OBJECT
public:
    // files may be null: nothing is told.
    KeptFilesNotice(KeptFiles* files, QWidget* window);

    // The notice's box for these files, not opened.
    static QMessageBox* makeBox(const QList<KeptFile>& files, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell();

    KeptFiles* m_files = nullptr;
    QWidget* m_window = nullptr;
    // How many of the files' notices have been told.
    qsizetype m_told = 0;
    // The open box and the first notice it tells.
    QPointer<QMessageBox> m_box;
    qsizetype m_boxFrom = 0;
};
