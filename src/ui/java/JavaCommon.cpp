/*
 * Looks through JVM arguments for options the launcher sets itself or refuses, and words and opens
 * the notices about them and about a missing Java checker. jvmArgsProblem() decides without any
 * window, and checkJVMArgs() turns its answer into a warning and a bool, so both follow the same
 * rules.
 */
#include "ui/java/JavaCommon.h"

#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QObject>
#include <QRegularExpression>

namespace {
QMessageBox* makeWarning(QWidget* parent, const QString& text)
{
    return makeSelectableMessageBox(parent, QObject::tr("JVM arguments warning"), text, QMessageBox::Warning,
                                    QMessageBox::Ok, QMessageBox::NoButton);
}

void warn(QWidget* parent, const QString& text)
{
    openNotice(makeWarning(parent, text));
}
}  // namespace

// Searches the text as a whole instead of splitting it into arguments, and respects case: "-Xmx4G"
// is caught wherever it stands. Memory options are tested first, so "-Xmx4G -version:1.8" reports
// only the memory problem until that is removed.
QString JavaCommon::jvmArgsProblem(const QString& jvmargs)
{
    static const QRegularExpression heapOption(QStringLiteral("-Xm[sx]"));
    static const QRegularExpression versionOption(QStringLiteral("-version:.*"));

    if (jvmargs.contains(QLatin1String("-XX:PermSize=")) || jvmargs.contains(QLatin1String("-XX:MaxHeapSize"))
        || jvmargs.contains(QLatin1String("-XX:InitialHeapSize")) || heapOption.match(jvmargs).hasMatch()) {
        return QObject::tr("You tried to set a JVM memory option by hand (using \"-XX:PermSize\", \"-XX:MaxHeapSize\", "
                           "\"-XX:InitialHeapSize\", \"-Xmx\" or \"-Xms\").\n"
                           "These are not allowed in the JVM arguments: set the memory in the dedicated memory boxes "
                           "of the Java settings instead.\n"
                           "This message will be displayed until you remove them from the JVM arguments.");
    }
    // The colon is what counts: "-version:" matches even with nothing after it, while a plain
    // "-version" passes.
    if (versionOption.match(jvmargs).hasMatch()) {
        return QObject::tr("You tried to pass required Java version argument to the JVM (using \"-version:xxx\"). This is "
                           "not safe and will not be allowed.\n"
                           "This message will be displayed until you remove this from the JVM arguments.");
    }
    return {};
}

bool JavaCommon::checkJVMArgs(const QString& jvmargs, QWidget* parent)
{
    const QString problem = jvmArgsProblem(jvmargs);
    if (problem.isEmpty())
        return true;
    warn(parent, problem);
    return false;
}

bool JavaCommon::warnAboutJVMArgs(const QString& jvmargs, QWidget* parent)
{
    return checkJVMArgs(jvmargs, parent);
}

void JavaCommon::javaCheckNotFound(QWidget* parent)
{
    QMessageBox* box = makeSelectableMessageBox(parent, QObject::tr("Java test failure"),
                                                QObject::tr("Java checker library could not be found. Please check your installation."),
                                                QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton);
    openNotice(box);
}

QString JavaCommon::escapedJavaOutput(const QString& text)
{
    // Escaping has to come first, or the inserted breaks would be escaped too. "a<b", a line break
    // and "c" become "a&lt;b<br />c".
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br />"));
}
