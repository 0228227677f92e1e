#pragma once

// Turns command lines typed into settings into argument lists for QProcess,
// without a shell.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Splits at white space outside quotes. Single and double quotes group; inside
// quotes a backslash escapes only the open quote character or another backslash.
// Pieces that touch form one argument; empty arguments are dropped.
QStringList splitArguments(const QString& commandLine);

// Quotes an argument holding a space so that splitArguments gives it back unchanged.
QString quoteArgument(const QString& argument);

// Expands $NAME and ${NAME} from the environment. Unset or empty variables leave
// the reference as written; substituted values are not scanned again.
QString expandEnvironmentVariables(const QString& text, const QProcessEnvironment& environment);

// splitArguments, then expandEnvironmentVariables on each argument, so values with
// spaces stay within their argument.
QStringList splitArgumentsWithEnvironment(const QString& commandLine, const QProcessEnvironment& environment);
