#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Quorvale::Studio {

// Runs one short external command without a shell and gives back its merged
// output, or a one-line failure text. The limits are members so that tests
// can shorten them.
struct CommandProbe {
    int startTimeoutMs = 1500;
    int finishTimeoutMs = 5000;
    int killWaitMs = 30000;
    qsizetype outputLimit = 64000;
    // Empty: the program inherits this process's environment.
    QProcessEnvironment environment;

    QString run(const QString& program, const QStringList& arguments) const;
};

}  // namespace Quorvale::Studio
