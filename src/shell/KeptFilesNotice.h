#pragma once

#include <QFrame>

class KeptFiles;
struct KeptFile;
class QLabel;
class QPushButton;

// The strip above the main window's pages that tells the player which of
// their files could not be read whole and where each is kept now. Hidden
// while there is nothing to tell; notices that arrive later show as they come.
class KeptFilesNotice : public QFrame {
    Q_OBJECT
public:
    // files may be null: the strip then stays hidden.
    explicit KeptFilesNotice(KeptFiles* files, QWidget* parent = nullptr);

    static QString describe(const QList<KeptFile>& files);

private:
    void refresh();

    KeptFiles* m_files = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_dismiss = nullptr;
    qsizetype m_dismissedCount = 0;
};
