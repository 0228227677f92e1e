#include "ui/dialogs/NetworkJobFailedPrompt.h"

#include "ui/dialogs/NetworkJobFailedDialog.h"

#include <QApplication>

void NetworkJobFailedPrompt::ask(const Net::JobFailureReport& report, QObject* context,
                                 std::function<void(bool retry)> answer)
{
    auto* dialog = new NetworkJobFailedDialog(report.jobName, report.attempts, report.requests, report.failed,
                                              QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& failure : report.failures)
        dialog->addFailure(failure.url, failure.error);

    const auto answered = QObject::connect(dialog, &QDialog::finished, context,
                                           [answer = std::move(answer)](int result) {
                                               answer(result == QDialog::Accepted);
                                           });
    // A job that goes away leaves no question behind; its answer is never given.
    QObject::connect(context, &QObject::destroyed, dialog, [dialog, answered] {
        QObject::disconnect(answered);
        dialog->close();
    });
    dialog->open();
}
