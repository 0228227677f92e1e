#pragma once

#include "javainstall/JavaChecker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace JavaCommon {

// Tests a Java with the settings a user is about to save: first plain, then
// with the JVM arguments and memory sizes. Reports in boxes shown without
// waiting and emits finished on every path.
class TestCheck : public QObject {
    Q_OBJECT
public:
    TestCheck(QWidget* parent, QString path, QString args, int minMem, int maxMem, int permGen);
    ~TestCheck() override;

    void run();

signals:
    void finished();

private slots:
    void checkFinished(const JavaChecker::Result& result);
    void checkFinishedWithArgs(const JavaChecker::Result& result);

private:
    QPointer<QWidget> m_parent;
    QString m_path;
    QString m_args;
    int m_minMem = 0;
    int m_maxMem = 0;
    int m_permGen = 64;
    JavaChecker::QPtr m_checker;
};

}  // namespace JavaCommon
