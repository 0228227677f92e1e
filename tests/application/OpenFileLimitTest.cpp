/*
 * Lowers this process's soft limit of open files to 256, calls raiseOpenFileLimit() and reads the
 * limits back, to check that the returned value is the one in force and the hard limit is
 * unchanged.
 */
#include "application/OpenFileLimit.h"

#include <QTest>

class OpenFileLimitTest : public QObject {
    Q_OBJECT

private slots:
    // The usual soft limit is raised to what the hard limit allows.
    void softLimitIsRaisedToTheHardLimit()
    {
        rlimit original{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
        if (original.rlim_max < 512)
            QSKIP("The hard limit of open files is too low to lower the soft one under it");
        rlimit lowered = original;
        lowered.rlim_cur = 256;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

        const rlim_t now = raiseOpenFileLimit();
        rlimit after{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &after), 0);
        QCOMPARE(after.rlim_cur, now);
        QCOMPARE(after.rlim_max, original.rlim_max);
        QVERIFY(after.rlim_cur > 256);
        // An unlimited hard limit gives no exact number to expect, so then only the rise above 256
        // is checked.
        if (original.rlim_max != RLIM_INFINITY)
            QCOMPARE(after.rlim_cur, original.rlim_max);
        // A limit already at the top stays.
        QCOMPARE(raiseOpenFileLimit(), now);
        ::setrlimit(RLIMIT_NOFILE, &original);
    }
};

QTEST_GUILESS_MAIN(OpenFileLimitTest)
#include "OpenFileLimitTest.moc"
