/*
 * Pins the exact text of the two duration formatters, formatDuration for whole seconds and
 * humanReadableDuration for fractional ones. Table rows cover the unit boundaries, and a last test
 * covers values too large for integer parts.
 */
#include "core/Durations.h"

#include <QTest>

#include <limits>

class DurationsTest : public QObject {
    Q_OBJECT

private slots:
    void formatDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("withDays");
        QTest::addColumn<QString>("noDays");

        QTest::newRow("zero") << qint64(0) << "0min 0s" << "0min 0s";
        QTest::newRow("under a minute") << qint64(59) << "0min 59s" << "0min 59s";
        QTest::newRow("minutes") << qint64(125) << "2min 5s" << "2min 5s";
        QTest::newRow("one hour") << qint64(3600) << "1h 0min" << "1h 0min";
        // From one hour up the seconds are dropped, not rounded: 86399 is 23h 59min 59s and does
        // not become a day.
        QTest::newRow("just under a day") << qint64(86399) << "23h 59min" << "23h 59min";
        QTest::newRow("one day") << qint64(86400) << "1d 0h 0min" << "24h 0min";
        // 90061 is 86400 + 3600 + 60 + 1. Without days, the day is folded into the hours: 24 + 1 =
        // 25.
        QTest::newRow("day, hour, minute, second") << qint64(90061) << "1d 1h 1min" << "25h 1min";
        QTest::newRow("many days") << qint64(400) * 86400 + 7200 << "400d 2h 0min" << "9602h 0min";
    }

    void formatDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, withDays);
        QFETCH(QString, noDays);
        // The leading :: is needed because the test slot has the same name as the function it
        // tests and would hide it.
        QCOMPARE(::formatDuration(seconds, false), withDays);
        QCOMPARE(::formatDuration(seconds, true), noDays);
    }

    void humanReadableDuration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("expected");

        QTest::newRow("zero") << 0.0 << 0 << "0ms";
        // Below one second the milliseconds are shown even at precision 0.
        QTest::newRow("only milliseconds") << 0.25 << 0 << "250ms";
        // Numbers other than days and milliseconds are padded to two places, hence the leading
        // space.
        QTest::newRow("seconds") << 5.0 << 0 << " 5 s";
        QTest::newRow("minute and seconds") << 65.0 << 0 << " 1 m   5 s";
        QTest::newRow("zero seconds still shown") << 600.0 << 0 << "10 m   0 s";
        QTest::newRow("hours") << 3725.0 << 0 << " 1 h   2 m   5 s";
        // Hours and minutes are left out when they are zero, but the seconds are kept.
        QTest::newRow("a day") << 86400.0 << 0 << "1days  0 s";
        QTest::newRow("negative") << -5.0 << 0 << "- 5 s";
        QTest::newRow("milliseconds hidden at precision 0") << 3725.5 << 0 << " 1 h   2 m   5 s";
        QTest::newRow("milliseconds at precision 1") << 3725.5 << 1 << " 1 h   2 m   5 s  500ms";
        QTest::newRow("everything") << 90061.5 << 1 << "1days  1 h   1 m   1 s  500ms";
        QTest::newRow("seconds and milliseconds") << 2.5 << 1 << " 2 s  500ms";
    }

    void humanReadableDuration()
    {
        QFETCH(double, seconds);
        QFETCH(int, precision);
        QFETCH(QString, expected);
        QCOMPARE(::humanReadableDuration(seconds, precision), expected);
    }

    // A stalled download estimates an endless remaining time; that must not
    // overflow the integer parts.
    void humanReadableDurationOfEndlessTimes()
    {
        // Not a number reads as zero rather than as an endless time.
        QCOMPARE(::humanReadableDuration(std::numeric_limits<double>::quiet_NaN(), 0), QStringLiteral("0ms"));
        const QString endless = ::humanReadableDuration(std::numeric_limits<double>::infinity(), 0);
        QVERIFY2(endless.contains(QStringLiteral("days")), qPrintable(endless));
        const QString huge = ::humanReadableDuration(1e300, 0);
        // Equal text for 1e300 and infinity means both end at the same upper bound.
        QCOMPARE(huge, endless);
        // The sign must survive that bound for negative input too.
        QVERIFY(::humanReadableDuration(-std::numeric_limits<double>::infinity(), 0).startsWith(u'-'));
    }
};

QTEST_GUILESS_MAIN(DurationsTest)
#include "DurationsTest.moc"
