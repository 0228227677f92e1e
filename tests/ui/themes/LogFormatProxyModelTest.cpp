/*
 * Checks that the log view's proxy colours a line by the message level stored in it and otherwise
 * passes the source's data through. A one-row model with known colours is put under the proxy, a
 * fixed set of log colours is injected, and the roles are read back through the proxy.
 */
#include "ui/pages/instance/LogFormatProxyModel.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QTest>

class LogFormatProxyModelTest : public QObject {
    Q_OBJECT

private slots:
    void coloursByLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        // Source colours that no level uses, so a result shows which side it came from.
        const QColor sourceBg(1, 1, 1);
        const QColor sourceFg(2, 2, 2);
        QTest::newRow("error has text colour") << int(MessageLevel::Error) << sourceBg << QColor(Qt::red);
        QTest::newRow("fatal has both") << int(MessageLevel::Fatal) << QColor(Qt::black) << QColor(Qt::red);
        QTest::newRow("info keeps source") << int(MessageLevel::Info) << sourceBg << sourceFg;
        QTest::newRow("invalid colour keeps source") << int(MessageLevel::Warning) << sourceBg << sourceFg;
        // A number that is no known level must not pick up a colour.
        QTest::newRow("out of range keeps source") << 200 << sourceBg << sourceFg;
    }

    void coloursByLevel()
    {
        QFETCH(int, level);
        QStandardItemModel source;
        // The model owns the item once it is appended.
        auto* item = new QStandardItem("line");
        item->setData(level, Qt::UserRole);
        item->setData(QColor(1, 1, 1), Qt::BackgroundRole);
        item->setData(QColor(2, 2, 2), Qt::ForegroundRole);
        source.appendRow(item);
        LogFormatProxyModel proxy({});
        // Watches the proxy from before its source is set and fails the test on a breach of the
        // model rules.
        QAbstractItemModelTester tester(&proxy);
        LogColors colors;
        colors.background[MessageLevel::Fatal] = Qt::black;
        colors.foreground[MessageLevel::Error] = Qt::red;
        colors.foreground[MessageLevel::Fatal] = Qt::red;
        // An entry that is present but invalid must count as no colour, leaving the source's
        // foreground.
        colors.foreground[MessageLevel::Warning] = QColor();
        proxy.setColorsSourceForTests([colors] { return colors; });
        proxy.setSourceModel(&source);
        QFont font("DejaVu Sans Mono");
        proxy.setFont(font);
        const QModelIndex index = proxy.index(0, 0);
        QTEST(proxy.data(index, Qt::BackgroundRole).value<QColor>(), "background");
        QTEST(proxy.data(index, Qt::ForegroundRole).value<QColor>(), "foreground");
        QCOMPARE(proxy.data(index, Qt::FontRole).value<QFont>(), font);
        QCOMPARE(proxy.data(index, Qt::DisplayRole).toString(), QString("line"));
    }
};

QTEST_MAIN(LogFormatProxyModelTest)
#include "LogFormatProxyModelTest.moc"
