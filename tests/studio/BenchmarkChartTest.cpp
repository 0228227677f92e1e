/*
 * Checks the benchmark page as a whole: the report file of an instance is read in the background,
 * parsed, and shown as a chart with labels, tool tip and an import button. Each test writes or
 * plants the file first, then builds the page, then waits until the chart's child object for the
 * running read is gone; before that the entries are not final. Label tests combine the layout with
 * the chart's own font, because whether a name fits depends on both. A fresh instance library for
 * each test keeps files and recorded calls apart.
 */
#include "studio/BenchmarkChart.h"

#include "ServerFixtures.h"
#include "studio/StudioCharts.h"
#include "studio/ToolDialog.h"

#include "support/TestFiles.h"
#include "support/InstalledStudioContext.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using Quorvale::Studio::BenchmarkChart;
using studiofixtures::StudioInstances;

namespace {

// Writes one capture in the report format the parser reads, with the average at one decimal: 60
// becomes "Average FPS: 60.0".
QByteArray block(const QString& name, double average)
{
    return QStringLiteral("%1\nSamples: 500\nAverage FPS: %2\n1% low FPS: 20.0\nCaptured duration: 5.0 seconds\n")
        .arg(name)
        .arg(average, 0, 'f', 1)
        .toUtf8();
}

QStringList benchmarkChartFlatten(const QList<Quorvale::Studio::BenchmarkEntry>& entries)
{
    QStringList out;
    for (const auto& entry : entries)
        out.append(entry.name + "=" + QString::number(entry.averageFps));
    return out;
}

}  // namespace

class BenchmarkChartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StudioInstances> m_library;
    QString benchmarks() const { return m_library->root("alpha") + "/.quorvale/benchmarks.txt"; }

private slots:
    void init()
    {
        // Dropped before the new one is built; a plain assignment would have both libraries alive
        // at once for a moment.
        m_library.reset();
        m_library = std::make_unique<StudioInstances>(QStringList{ "alpha" });
    }
    void cleanup() { m_library.reset(); }

    void entriesFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries");
        // A null array, not just an empty one, stands for no file at all: the test then skips
        // writing it.
        QTest::newRow("missing") << QByteArray() << QStringList{};
        QTest::newRow("three captures") << block("run1.csv", 60) + block("run2.csv", 120) + block("run3.csv", 30)
                                        << QStringList{ "run1.csv=60", "run2.csv=120", "run3.csv=30" };
        // Only the last 512 KiB are read: the cut block keeps its average
        // without a name.
        QByteArray cut = block("old.csv", 10);
        // The 600 KiB run of x alone exceeds the window, so old.csv falls out and reading starts
        // inside the run. mid(9) removes "gone.csv" and its newline, which leaves an average of 20
        // with no name before it.
        cut.append(QByteArray(600 * 1024, 'x')).append('\n').append(block("gone.csv", 20).mid(9)).append(block("new.csv", 40));
        QTest::newRow("last 512 KiB") << cut << QStringList{ "=20", "new.csv=40" };
    }
    void entriesFromTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        if (!file.isNull())
            fixtures::writeFile(benchmarks(), file);
        const auto page = Quorvale::Studio::makeBenchmarkPage(installedStudioContext(), nullptr, m_library->instance("alpha"));
        QCOMPARE(page->windowTitle(), "Quorvale / Measured benchmark comparison");
        auto* chart = page->findChild<BenchmarkChart*>();
        QVERIFY(chart);
        QCOMPARE(chart->minimumHeight(), 260);
        // Read on a worker: the bars come once it has.
        QTRY_VERIFY(!chart->findChild<QObject*>("quorvaleBenchmarkRead"));
        QCOMPARE(benchmarkChartFlatten(chart->entries), entries);
        // Painting an empty or filled chart at any size is safe.
        chart->resize(300, 260);
        // grab() paints the widget into a pixmap without showing it, so the paint code runs here
        // for the empty chart too.
        QVERIFY(!chart->grab().isNull());
    }

    // A pipe froze the window for good; a link to /dev/zero grew it until killed.
    void fileThatIsNoPlainFileGivesAnEmptyChart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero link";
        QTest::newRow("link out of the instance") << "outside link";
    }
    void fileThatIsNoPlainFileGivesAnEmptyChart()
    {
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        // Puts the pipe or link where the report is expected, before the page is built and starts
        // to read.
        QVERIFY(TestFiles::plant(benchmarks(), kind, elsewhere.filePath("outside.txt")));
        // Followed, the outside file would give one bar.
        if (kind == "outside link")
            QVERIFY(TestFiles::write(elsewhere.filePath("outside.txt"), block("outside.csv", 99)));
        const auto page = Quorvale::Studio::makeBenchmarkPage(installedStudioContext(), nullptr, m_library->instance("alpha"));
        auto* chart = page->findChild<BenchmarkChart*>();
        QVERIFY(chart);
        QTRY_VERIFY(!chart->findChild<QObject*>("quorvaleBenchmarkRead"));
        // For the outside link this also proves that the link was not followed, since its target
        // holds a valid capture.
        QCOMPARE(benchmarkChartFlatten(chart->entries), QStringList{});
    }

    // A label that does not fit over its bar is cut at its end with an
    // ellipsis, never in the middle of a clipped box; the whole names are
    // in the chart's tool tip and accessible description.
    void labelsShowWholeNamesOrSayTheyAreCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("wide chart, longer than twelve") << 900 << "spawn-default.csv" << true;
        QTest::newRow("wide chart, short") << 900 << "run1.csv" << true;
        // Five bars at width 330 get slots of (330 - 40) / 5 = 58, and a name box is 8 less, so
        // 50. At 900 the box is 164 wide, enough for usual names but not for the 48 characters of
        // the next row.
        QTest::newRow("narrow chart") << 330 << "spawn-default.csv" << false;
        QTest::newRow("very long name") << 900 << "nether-shaders-ultra-long-name-for-the-record.csv" << false;
    }
    // At its smallest the chart still shows usual names whole: its minimum
    // follows them, and only a name past twenty characters or so is cut.
    void smallestChartShowsUsualNamesWhole()
    {
        QByteArray file;
        const QStringList names{ "spawn-default.csv", "spawn-sodium.csv", "spawn-shaders.csv", "nether-default.csv",
                                 "nether-shaders-ultra-long-name.csv" };
        for (const QString& name : names)
            file += block(name, 60);
        fixtures::writeFile(benchmarks(), file);
        const auto page = Quorvale::Studio::makeBenchmarkPage(installedStudioContext(), nullptr, m_library->instance("alpha"));
        auto* chart = page->findChild<BenchmarkChart*>();
        QVERIFY(chart);
        QTRY_VERIFY(!chart->findChild<QObject*>("quorvaleBenchmarkRead"));
        // Shrinks the page after the read has ended, because the minimum width depends on the
        // loaded names.
        page->resize(page->minimumSizeHint());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const QFontMetricsF metrics(chart->font());
        QVERIFY(chart->width() >= chart->minimumSizeHint().width());
        // Laid out at the chart's own minimum, not its current size: the page may give it more
        // room, which would hide a minimum that is too small.
        const auto bars = Quorvale::Studio::benchmarkBars(chart->entries, QSizeF(chart->minimumSizeHint()));
        QCOMPARE(bars.size(), 5);
        // The first four names must come back unchanged; the fifth, with 34 characters, must end
        // in an ellipsis.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(Quorvale::Studio::benchmarkLabel(bars.at(i).name, metrics, bars.at(i).nameBox.width()), names.at(i));
        QVERIFY(Quorvale::Studio::benchmarkLabel(bars.at(4).name, metrics, bars.at(4).nameBox.width()).endsWith(QChar(0x2026)));
    }

    void labelsShowWholeNamesOrSayTheyAreCut()
    {
        QFETCH(int, width);
        QFETCH(QString, name);
        QFETCH(bool, whole);
        QByteArray file;
        // The name under test comes second among five, so its bar has index 1 and a fifth of the
        // usable width.
        for (const QString& other : { QStringLiteral("a.csv"), name, QStringLiteral("b.csv"), QStringLiteral("c.csv"), QStringLiteral("d.csv") })
            file += block(other, 60);
        fixtures::writeFile(benchmarks(), file);
        const auto page = Quorvale::Studio::makeBenchmarkPage(installedStudioContext(), nullptr, m_library->instance("alpha"));
        auto* chart = page->findChild<BenchmarkChart*>();
        QVERIFY(chart);
        QTRY_VERIFY(!chart->findChild<QObject*>("quorvaleBenchmarkRead"));
        const QFontMetricsF metrics(chart->font());
        const auto bars = Quorvale::Studio::benchmarkBars(chart->entries, QSizeF(width, 300));
        QCOMPARE(bars.size(), 5);
        const QString label = Quorvale::Studio::benchmarkLabel(bars.at(1).name, metrics, bars.at(1).nameBox.width());
        // Measured in the chart's font, since a character count says nothing about the drawn
        // width.
        QVERIFY2(metrics.horizontalAdvance(label) <= bars.at(1).nameBox.width(), qPrintable(label));
        if (whole) {
            QCOMPARE(label, name);
        } else {
            QVERIFY2(label.endsWith(QChar(0x2026)), qPrintable(label));
            // Without its last character, the ellipsis, the label must be a beginning of the name:
            // it was cut at the end, not in the middle.
            QVERIFY(name.startsWith(label.chopped(1)));
        }
        // The tool tip has a line per capture with the uncut name, so a shortened label loses no
        // information.
        QVERIFY2(chart->toolTip().split('\n').contains(name + ": 60.0 FPS"), qPrintable(chart->toolTip()));
        QCOMPARE(chart->accessibleDescription(), chart->toolTip());
    }

    void importOpensTheInstanceStudio()
    {
        const auto page = Quorvale::Studio::makeBenchmarkPage(installedStudioContext(), nullptr, m_library->instance("alpha"));
        QPushButton* import = nullptr;
        for (QPushButton* candidate : page->findChildren<QPushButton*>())
            if (candidate->text() == "IMPORT OR REVIEW CAPTURES")
                import = candidate;
        QVERIFY(import);
        import->click();
        // The click must lead to exactly one recorded request, for this instance and its
        // Benchmarks page.
        QCOMPARE(m_library->studio.calls, QStringList{ "instanceTools alpha Benchmarks" });
    }
};

// Widgets and font metrics need a full application object, unlike the pure layout test.
QTEST_MAIN(BenchmarkChartTest)
#include "BenchmarkChartTest.moc"
