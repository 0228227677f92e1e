#pragma once

#include "launch/LaunchStep.h"

// Writes fixed lines into the launch log and succeeds at once.
class TextPrint : public LaunchStep {
    Q_OBJECT
public:
    TextPrint(LaunchTask* parent, const QStringList& lines, MessageLevel level);
    TextPrint(LaunchTask* parent, const QString& line, MessageLevel level);

    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    QStringList m_lines;
    MessageLevel m_level;
};
