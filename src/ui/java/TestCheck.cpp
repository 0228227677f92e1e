/*
 * Tests a Java binary in two runs and reports the outcome in a message box. The first run uses no
 * arguments and shows whether the binary works at all; only then does the second add the user's
 * arguments and memory sizes, so a failure there points to those settings. Each path through the
 * steps ends in one finished() signal, whether the test succeeded, failed or never started.
 */
#include "ui/java/TestCheck.h"

#include "javainstall/JavaUtils.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/java/JavaCommon.h"
#include "ui/dialogs/GuardedDialog.h"

namespace JavaCommon {

namespace {
// The callers pass markup, so text that comes from outside must be escaped before it gets here.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, icon, QMessageBox::Ok, QMessageBox::NoButton);
    openNotice(box);
}
}  // namespace

TestCheck::TestCheck(QWidget* parent, QString path, QString args, int minMem, int maxMem, int permGen)
    : m_parent(parent), m_path(std::move(path)), m_args(std::move(args)), m_minMem(minMem), m_maxMem(maxMem), m_permGen(permGen)
{}

TestCheck::~TestCheck() = default;

// finished() may be emitted before this returns, when the arguments are refused or the checker is
// missing, so connect to it before calling.
void TestCheck::run()
{
    if (!checkJVMArgs(m_args, m_parent)) {
        emit finished();
        return;
    }
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        javaCheckNotFound(m_parent);
        emit finished();
        return;
    }
    m_checker.reset(new JavaChecker(m_path, QString(), 0, 0, 0, 0));
    connect(m_checker.get(), &JavaChecker::checkFinished, this, &TestCheck::checkFinished);
    m_checker->start();
}

// Takes the result of the run without arguments. The runs cannot be merged, because the Java
// version learned here decides whether the second is given a PermGen size: with 128 set, a Java
// that needs it gets 128, others get 0.
void TestCheck::checkFinished(const JavaChecker::Result& result)
{
    if (result.validity != JavaChecker::Result::Validity::Valid) {
        showBox(m_parent, QMessageBox::Warning, QObject::tr("Java test failure"),
                QObject::tr("The specified Java binary didn't work.<br />You should press 'Detect', or set the path to the Java "
                            "executable.<br />"));
        emit finished();
        return;
    }
    // A Java that needs PermGen gets the size; newer ones refuse the option.
    const int permGen = result.javaVersion.requiresPermGen() ? m_permGen : 0;
    m_checker.reset(new JavaChecker(m_path, m_args, m_maxMem, m_maxMem, permGen, 0));
    connect(m_checker.get(), &JavaChecker::checkFinished, this, &TestCheck::checkFinishedWithArgs);
    m_checker->start();
}

void TestCheck::checkFinishedWithArgs(const JavaChecker::Result& result)
{
    // Everything the Java printed or reported is its own text: escaped, so
    // no markup (an <img> naming a file) reaches the rich-text box.
    if (result.validity == JavaChecker::Result::Validity::Valid) {
        // The three values go into a single arg() call, which fills the places in one pass, so a
        // "%2" inside a reported value is not taken for a placeholder.
        QString text = QObject::tr("Java test succeeded!<br />Platform reported: %1<br />Java version reported: %2<br />Java vendor "
                                   "reported: %3<br />")
                           .arg(result.realArchitecture.toHtmlEscaped(), result.javaVersion.toString().toHtmlEscaped(),
                                result.javaVendor.toHtmlEscaped());
        // A working Java can still have printed something to its error log; that is shown as
        // warnings and does not turn the success into a failure.
        if (!result.errorLog.isEmpty())
            text += QObject::tr("<br />Warnings:<br />") + QStringLiteral("<font color=\"orange\">%1</font>").arg(escapedJavaOutput(result.errorLog));
        showBox(m_parent, QMessageBox::Information, QObject::tr("Java test success"), text);
    } else {
        const QString text = QObject::tr("The specified Java binary didn't work with the arguments you provided:<br />")
                             + QStringLiteral("<font color=\"red\">%1</font>").arg(escapedJavaOutput(result.errorLog));
        showBox(m_parent, QMessageBox::Warning, QObject::tr("Java test failure"), text);
    }
    emit finished();
}

}  // namespace JavaCommon
