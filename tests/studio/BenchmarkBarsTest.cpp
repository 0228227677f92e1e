/*
 * Checks the two pure steps behind the benchmark chart: turning report text into named averages,
 * and turning these averages into bar rectangles and labels for a given size. Parsing goes line by
 * line and remembers the last name seen, which is why incomplete reports still give entries. The
 * layout shows the last twelve entries but takes its scale from all of them. No widget is
 * involved.
 */
#include "studio/BenchmarkBars.h"

#include <QTest>

using Quorvale::Studio::BenchmarkBar;
using Quorvale::Studio::BenchmarkEntry;

Q_DECLARE_METATYPE(QList<BenchmarkEntry>)

namespace {

QList<BenchmarkEntry> entriesOf(const QList<double>& averages)
{
    QList<BenchmarkEntry> entries;
    for (double average : averages)
        entries.append({ QStringLiteral("run%1.csv").arg(entries.size() + 1), average });
    return entries;
}

// Makes entries comparable as text. QString::number drops trailing zeros, so 60.0 becomes
// "run1.csv=60", and an entry without a name starts with "=".
QStringList flatten(const QList<BenchmarkEntry>& entries)
{
    QStringList out;
    for (const BenchmarkEntry& entry : entries)
        out.append(entry.name + "=" + QString::number(entry.averageFps));
    return out;
}

}  // namespace

class BenchmarkBarsTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("two blocks") << "run1.csv\nSamples: 100\nAverage FPS: 60.0\n1% low FPS: 40.0\nCaptured duration: 2.0 seconds\n"
                                       "run2.csv\nSamples: 200\nAverage FPS: 120.5\n1% low FPS: 90.0\nCaptured duration: 4.0 seconds\n"
                                    << QStringList{ "run1.csv=60", "run2.csv=120.5" };
        // The bare "FPS: 12.0" is skipped, since an average needs its full prefix at the start of
        // the line. The 30.0 counts although no name has come yet, so its name is empty.
        QTest::newRow("partial block before the first name")
            << "FPS: 12.0\nAverage FPS: 30.0\n1% low FPS: 10.0\nCaptured duration: 1.0 seconds\nnext.csv\nAverage FPS: 45.0\n"
            << QStringList{ "=30", "next.csv=45" };
        QTest::newRow("name carries over") << "a.csv\nAverage FPS: 1.0\nAverage FPS: 2.0\n" << QStringList{ "a.csv=1", "a.csv=2" };
        QTest::newRow("upper-case suffix is no name") << "a.csv\nAverage FPS: 1.0\nB.CSV\nAverage FPS: 2.0\n"
                                                      << QStringList{ "a.csv=1", "a.csv=2" };
        // Text and an empty value give no entry, not an entry of zero; blanks around a number are
        // tolerated.
        QTest::newRow("unparsable average ignored") << "a.csv\nAverage FPS: fast\nAverage FPS: \nAverage FPS:  7.5 \n"
                                                    << QStringList{ "a.csv=7.5" };
        QTest::newRow("indented line is no average") << "a.csv\n Average FPS: 9.0\naverage fps: 9.0\n" << QStringList{};
        // With "\r" at its end the line no longer ends in ".csv" and is not taken as a name, while
        // the number is still read.
        QTest::newRow("carriage return keeps the name line out") << "a.csv\r\nAverage FPS: 5.0\r\n" << QStringList{ "=5" };
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QCOMPARE(flatten(Quorvale::Studio::parseBenchmarks(text)), entries);
    }

    void heights_data()
    {
        QTest::addColumn<QList<double>>("averages");
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<QStringList>("values");
        // Heights are fractions of the largest average: 60 / 120 = 0.5 and 30 / 120 = 0.25.
        QTest::newRow("half, whole, quarter") << QList<double>{ 60.0, 120.0, 30.0 } << QList<double>{ 0.5, 1, 0.25 }
                                              << QStringList{ "60.0", "120.0", "30.0" };
        // The scale is at least 1, so a lone 0.4 fills 0.4 of the height, not all of it. This also
        // keeps all-zero averages from dividing by zero.
        QTest::newRow("floor of one") << QList<double>{ 0.4 } << QList<double>{ 0.4 } << QStringList{ "0.4" };
        // The first of thirteen entries gets no bar, yet its 260 still sets the scale: the bar for
        // 10 has the fraction 10 / 260, not 10 / 120.
        QList<double> thirteen{ 260 };
        QList<double> fractions;
        QStringList values;
        for (int i = 1; i <= 12; ++i) {
            thirteen.append(i * 10);
            fractions.append(i * 10 / 260.0);
            values.append(QString::number(i * 10) + ".0");
        }
        QTest::newRow("hidden maximum of thirteen") << thirteen << fractions << values;
    }
    void heights()
    {
        QFETCH(QList<double>, averages);
        QFETCH(QList<double>, fractions);
        QFETCH(QStringList, values);
        const QSizeF size(640, 300);
        const QList<BenchmarkBar> bars = Quorvale::Studio::benchmarkBars(entriesOf(averages), size);
        QCOMPARE(bars.size(), fractions.size());
        // 20 units stay free on either side. At width 640 three bars get slots of 200, twelve get
        // slots of 50.
        const double slot = (size.width() - 40) / bars.size();
        for (int i = 0; i < bars.size(); ++i) {
            const BenchmarkBar& bar = bars.at(i);
            // Of the height 300, 235 is left for bars. A fraction of 0.5 gives 117.5, from the
            // base line at 265 up to 147.5.
            QCOMPARE(bar.bar.height(), (size.height() - 65) * fractions.at(i));
            // Every bar stands on the same base line, one slot after the other.
            QCOMPARE(bar.bar.bottom(), size.height() - 35);
            QCOMPARE(bar.bar.x(), 20 + i * slot);
            QCOMPARE(bar.bar.width(), slot - 12);
            QCOMPARE(bar.value, values.at(i));
            // The value sits below the base line, from 270 to 295, and the name above its own bar,
            // so name boxes move with the bar height.
            QCOMPARE(bar.valueBox, QRectF(20 + i * slot, size.height() - 30, slot - 8, 25));
            QCOMPARE(bar.nameBox, QRectF(20 + i * slot, bar.bar.top() - 24, slot - 8, 22));
        }
        // The tallest possible bar reaches y = 30.
        if (fractions.contains(1.0))
            QCOMPARE(bars.at(fractions.indexOf(1.0)).bar.top(), 30.0);
    }

    void newestTwelveShown()
    {
        // The end of the list counts as newest: of fourteen entries the first two drop out, and
        // the order is kept.
        QList<BenchmarkEntry> entries = entriesOf({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 });
        const QList<BenchmarkBar> bars = Quorvale::Studio::benchmarkBars(entries, QSizeF(500, 260));
        QCOMPARE(bars.size(), 12);
        QCOMPARE(bars.first().name, "run3.csv");
        QCOMPARE(bars.last().name, "run14.csv");
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Cut to the room it is drawn in when painted, not here.
        QTest::newRow("long name kept whole") << "averylongcapturename.csv" << "averylongcapturename.csv";
        QTest::newRow("twelve kept") << "abcdefgh.csv" << "abcdefgh.csv";
        QTest::newRow("nameless") << "" << "";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const QList<BenchmarkBar> bars = Quorvale::Studio::benchmarkBars({ { name, 50 } }, QSizeF(400, 260));
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first().name, shown);
    }

    void noEntriesNoBars() { QVERIFY(Quorvale::Studio::benchmarkBars({}, QSizeF(400, 260)).isEmpty()); }
};

// The layout needs no fonts or widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BenchmarkBarsTest)
#include "BenchmarkBarsTest.moc"
