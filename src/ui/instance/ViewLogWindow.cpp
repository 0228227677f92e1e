/*
 * Hosts one log page as the whole content of a window that shows itself on construction. The page
 * is told it is opened in the constructor and closed in the close event, before listeners hear
 * isClosing.
 */
#include "ui/instance/ViewLogWindow.h"

#include "ui/pages/instance/OtherLogsPage.h"

#include <QCloseEvent>
#include <QIcon>

ViewLogWindow::ViewLogWindow(Services services, QWidget* parent)
    : QMainWindow(parent),
      m_page(new OtherLogsPage(QStringLiteral("launcher-logs"), tr("Launcher Logs"), QStringLiteral("Launcher-Logs"),
                               { .instances = services.instances,
                                 .instanceWindow = services.instanceWindow,
                                 .themes = services.themes,
                                 .net = services.net,
                                 .downloadCenter = services.downloadCenter }))
{
    // Closing deletes the window, so it must live on the heap and pointers to it end with the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("log")));
    setWindowTitle(tr("View Launcher Logs"));
    setCentralWidget(m_page);
    setMinimumSize(m_page->size());
    setContentsMargins(6, 6, 0, 6);
    m_page->isCurrent = true;
    m_page->opened();
    show();
}

void ViewLogWindow::closeEvent(QCloseEvent* event)
{
    m_page->isCurrent = false;
    m_page->closed();
    emit isClosing();
    event->accept();
}
