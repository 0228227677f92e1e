#include "ui/dialogs/NetworkJobFailedPrompt.h"

#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/NetworkJobFailedDialog.h"

#include <QApplication>

void NetworkJobFailedPrompt::ask(const Net::JobFailureReport& report, QObject* context,
                                 std::function<void(bool retry)> answer)
{
    auto* dialog = new NetworkJobFailedDialog(report.jobName, report.attempts, report.requests, report.failed,
                                              QApplication::activeWindow());
    for (const auto& failure : report.failures)
        dialog->addFailure(failure.url, failure.error);

    // A job that goes away leaves no question behind and is never answered; a
    // window that goes with the question answers "no retry", so the job ends.
    openGuardedDialog(
        dialog, context, [answer](int result) { answer(result == QDialog::Accepted); }, [answer] { answer(false); });
}
