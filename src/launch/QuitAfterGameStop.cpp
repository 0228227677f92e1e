#include "launch/QuitAfterGameStop.h"

#include <QCoreApplication>

void QuitAfterGameStop::executeTask()
{
    QCoreApplication::quit();
}
