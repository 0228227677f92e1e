#include "features/FrameTimes.h"

#include <QTest>

namespace {

QString capture(const QString& header, const QStringList& rows)
{
    return header + "\n" + rows.join("\n") + "\n";
}

QStringList repeated(const QString& row, int count)
{
    return QStringList(count, row);
}

}  // namespace

class FrameTimesTest : public QObject {
    Q_OBJECT
private slots:
    void summary()
    {
        const auto stats = Quorvale::parseFrameTimes(capture("fps,frametime_ms", repeated("60,16.0", 100)));
        QVERIFY(stats.valid);
        QCOMPARE(stats.sampleCount, 100);
        QCOMPARE(stats.averageFps, 62.5);
        QCOMPARE(stats.onePercentLowFps, 62.5);
        QCOMPARE(stats.durationSeconds, 1.6);
    }

    void invalid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("99 samples") << capture("fps,frametime_ms", repeated("60,16", 99));
        QTest::newRow("no column") << capture("fps,frametime", repeated("60,16", 150));
        QTest::newRow("other letter case") << capture("FrameTime_ms", repeated("16", 150));
        QTest::newRow("empty") << QString();
        QTest::newRow("quoted cells") << capture("frametime_ms", repeated("\"16\"", 150));
    }
    void invalid()
    {
        QFETCH(QString, text);
        const auto stats = Quorvale::parseFrameTimes(text);
        QVERIFY(!stats.valid);
        QCOMPARE(stats.sampleCount, 0);
        QCOMPARE(stats.averageFps, 0.0);
        QCOMPARE(stats.onePercentLowFps, 0.0);
        QCOMPARE(stats.durationSeconds, 0.0);
    }

    // Each row: the header, then 100 good lines and the given extra lines;
    // the sample count says which extra lines were taken.
    void cells_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("samples");
        QTest::newRow("skipped values") << "a,frametime_ms"
                                        << QStringList{ "1,0", "1,-3", "1,60000", "1,70000", "1,nan", "1,inf", "1,", "1,abc" } << 100;
        QTest::newRow("59999.9 counts") << "a,frametime_ms" << QStringList{ "1,59999.9" } << 101;
        QTest::newRow("short line") << "a,b,frametime_ms" << QStringList{ "1,2" } << 100;
        QTest::newRow("repeated header") << "a,frametime_ms" << QStringList{ "a,frametime_ms" } << 100;
        QTest::newRow("blanks around the header cell") << "a, frametime_ms " << QStringList{ "1, 20 " } << 101;
    }
    void cells()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, extra);
        QFETCH(int, samples);
        const QStringList good = repeated(header.count(',') == 2 ? "1,2,16" : "1,16", 100);
        const auto stats = Quorvale::parseFrameTimes(capture(header, good + extra));
        QCOMPARE(stats.sampleCount, samples);
    }

    void slowFrames_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("low");
        // The slowest frames are 100 ms, 90 ms, 80 ms; the rest 10 ms.
        QTest::newRow("101 samples: k is 2") << 101 << 2 * 1000.0 / (100 + 90);
        QTest::newRow("250 samples: k is 3") << 250 << 3 * 1000.0 / (100 + 90 + 80);
        QTest::newRow("300 samples: k is 3") << 300 << 3 * 1000.0 / (100 + 90 + 80);
    }
    void slowFrames()
    {
        QFETCH(int, count);
        QStringList rows = repeated("10", count - 3);
        rows << "100" << "90" << "80";
        const auto stats = Quorvale::parseFrameTimes(capture("frametime_ms", rows));
        QVERIFY(stats.valid);
        QFETCH(double, low);
        QCOMPARE(stats.onePercentLowFps, low);
    }

    void carriageReturns()
    {
        const QString crlf = "frametime_ms\r\n" + repeated("16\r", 100).join("\n");
        QCOMPARE(Quorvale::parseFrameTimes(crlf).sampleCount, 100);
    }
};

QTEST_GUILESS_MAIN(FrameTimesTest)
#include "FrameTimesTest.moc"
