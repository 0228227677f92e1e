#include "launch/LogLineStore.h"

#include <QTest>

#include <deque>

class LogLineStoreTest : public QObject {
    Q_OBJECT
private slots:
    // A log that rolls for ever holds about the text of the lines it keeps,
    // not of every line it was given.
    void rollingTextStaysBounded_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("latin-1") << QString("Will download https://example.invalid/%1 to mods/%1.jar \u00e9");
        QTest::newRow("wide") << QString("\u65e5\u672c\u8a9e %1 %1 %1");
    }
    void rollingTextStaysBounded()
    {
        QFETCH(QString, pattern);
        LogLineStore store;
        std::deque<std::pair<LogLineStore::Ref, QString>> kept;
        for (int i = 0; i < 100000; ++i) {
            const QString line = pattern.arg(i);
            kept.emplace_back(store.add(line), line);
            if (kept.size() > 500) {
                kept.pop_front();
                store.releaseBefore(kept.front().first);
            }
        }
        // 500 lines of under 200 bytes, and the blocks around them.
        QVERIFY2(store.blockBytes() <= 1024 * 1024, qPrintable(QString::number(store.blockBytes())));
        for (const auto& [ref, line] : kept)
            QCOMPARE(store.text(ref), line);
        store.clear();
        QCOMPARE(store.blockBytes(), 0);
    }

    // A line longer than a block is kept whole, and the lines around it too.
    void lineLongerThanABlock()
    {
        LogLineStore store;
        const QString before("before");
        const QString longLine(1024 * 1024 + 3, QChar(u'\u0416'));
        const QString after("after");
        const LogLineStore::Ref first = store.add(before);
        const LogLineStore::Ref big = store.add(longLine);
        const LogLineStore::Ref last = store.add(after);
        QCOMPARE(store.text(first), before);
        QCOMPARE(store.text(big), longLine);
        QCOMPARE(store.text(last), after);
        store.releaseBefore(last);
        QCOMPARE(store.text(last), after);
        QVERIFY(store.blockBytes() < qsizetype(longLine.size()));
        QString out("> ");
        store.appendTo(out, last);
        QCOMPARE(out, QString("> after"));
    }
};

QTEST_GUILESS_MAIN(LogLineStoreTest)
#include "LogLineStoreTest.moc"
