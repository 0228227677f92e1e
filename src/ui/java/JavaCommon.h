#pragma once

#include <QString>

class QWidget;

// Java checks that talk to the user.
namespace JavaCommon {

// True when the JVM arguments are acceptable. Memory options belong in the
// dedicated boxes and a required-version option is refused; either opens a
// warning over parent, without waiting, and returns false.
bool checkJVMArgs(const QString& jvmargs, QWidget* parent);
// The same check, for arguments already saved (a null parent makes the
// warning a window of its own).
bool warnAboutJVMArgs(const QString& jvmargs, QWidget* parent);
// What checkJVMArgs would warn about, or empty when the arguments are acceptable.
QString jvmArgsProblem(const QString& jvmargs);

// Tells the user, without waiting, that the runtime probe jar is missing.
void javaCheckNotFound(QWidget* parent);

// Output a Java printed, made safe for a rich-text box: markup escaped, line
// breaks kept as "<br />".
QString escapedJavaOutput(const QString& text);

}  // namespace JavaCommon
