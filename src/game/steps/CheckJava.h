#pragma once

#include "tasks/QObjectPtr.h"
#include "launch/LaunchStep.h"
#include "javainstall/JavaChecker.h"

// Makes sure the instance's Java binary exists and that its version, vendor
// and architecture are recorded; an unchanged binary is not checked again.
class CheckJava : public LaunchStep {
    Q_OBJECT
public:
    explicit CheckJava(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

    // SHA-1 (lower-case hex) of the modification time in decimal followed by the path.
    static QString javaSignature(qint64 modifiedMs, const QString& javaPath);

private slots:
    void checkJavaFinished(const JavaChecker::Result& result);

protected:
    void executeTask() override;

private:
    void logJavaInfo(const QString& version, const QString& architecture, const QString& realArchitecture, const QString& vendor);

    QString m_javaPath;
    QString m_javaSignature;
    JavaChecker::QPtr m_checker;
};
