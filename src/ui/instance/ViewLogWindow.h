/*
 * Declares a window around a single log page that takes its services from the caller.
 */
#pragma once

#include <QMainWindow>

class DownloadCenterOpener;
namespace Net {
class Environment;
}

class InstanceServices;
class InstanceWindowServices;
class OtherLogsPage;
class ThemeServices;

// The launcher's own logs: its log files and, first, its live log.
class ViewLogWindow : public QMainWindow {
    Q_OBJECT
public:
    // Plain pointers, null unless set; the window passes them to the page and keeps none itself.
    struct Services {
        InstanceServices* instances = nullptr;
        InstanceWindowServices* instanceWindow = nullptr;
        ThemeServices* themes = nullptr;
        // Pasting the log.
        Net::Environment* net = nullptr;
        DownloadCenterOpener* downloadCenter = nullptr;
    };

    explicit ViewLogWindow(Services services, QWidget* parent = nullptr);

    // Owned by the window as its central widget, so the pointer is good only while the window
    // lives.
    OtherLogsPage* page() const { return m_page; }

signals:
    void isClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    OtherLogsPage* m_page;
};
