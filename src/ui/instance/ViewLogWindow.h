#pragma once

#include <QMainWindow>

class OtherLogsPage;

// The launcher's own logs: its log files and, first, its live log.
class ViewLogWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewLogWindow(QWidget* parent = nullptr);

    OtherLogsPage* page() const { return m_page; }

signals:
    void isClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    OtherLogsPage* m_page;
};
