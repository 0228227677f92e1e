#include "buildconfig/BuildConfig.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(BuildConfig.launcherName);
    QApplication::setApplicationVersion(BuildConfig.printableVersionString());
    QTextStream(stdout) << BuildConfig.displayName << ' ' << BuildConfig.printableVersionString() << '\n';
    return 0;
}
