#include "launch/QuitAfterGameStop.h"

#include <QCoreApplication>

void QuitAfterGameStop::executeTask()
{
    // The program holds a quit asked while its launch runs until the launch
    // has ended, so this step ends too: the launch records its end and
    // cleans up before the program goes.
    QCoreApplication::quit();
    emitSucceeded();
}
