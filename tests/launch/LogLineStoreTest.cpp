#include "launch/LogLineStore.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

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

    // A long log keeps its older blocks compressed when that saves room, and
    // every line reads back in any order, also after the oldest are dropped.
    void olderBlocksReadBack_data()
    {
        QTest::addColumn<bool>("random");
        QTest::addColumn<double>("mostBytesPerChar");
        // Lines as a pack install logs them, one file after another, with a
        // wide line now and then.
        QTest::newRow("repetitive") << false << 0.3;
        // Text that does not compress stays as it is.
        QTest::newRow("random") << true << 1.1;
    }
    void olderBlocksReadBack()
    {
        QFETCH(bool, random);
        QFETCH(double, mostBytesPerChar);
        QRandomGenerator generator(7);
        LogLineStore store;
        std::vector<std::pair<LogLineStore::Ref, QString>> kept;
        qsizetype chars = 0;
        for (int i = 0; i < 30000; ++i) {
            QString line;
            if (random) {
                line.resize(150);
                for (QChar& c : line)
                    c = QChar(char16_t(0x20 + generator.bounded(0xe0)));
            } else if (i % 97 == 0) {
                line = QStringLiteral("\u65e5\u672c\u8a9e %1").arg(i);
            } else {
                line = QStringLiteral("Will download \"https://127.0.0.1:8443/files/scale-%1.jar\" to "
                                      "\"/home/player/.local/share/instances/Scale Pack/minecraft/mods/scale-%1.jar\"")
                           .arg(i, 5, 10, QLatin1Char('0'));
            }
            chars += line.size();
            kept.emplace_back(store.add(line), line);
        }
        QVERIFY2(store.blockBytes() <= qsizetype(double(chars) * mostBytesPerChar),
                 qPrintable(QStringLiteral("%1 bytes for %2 characters").arg(store.blockBytes()).arg(chars)));
        for (const auto& [ref, line] : kept)
            QCOMPARE(store.text(ref), line);
        std::vector<std::pair<LogLineStore::Ref, QString>> shuffled(kept);
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
        // Each read out of order may unpack a block: a sample is enough.
        shuffled.resize(2000);
        for (const auto& [ref, line] : shuffled) {
            QString out(QStringLiteral("> "));
            store.appendTo(out, ref);
            QCOMPARE(out, QStringLiteral("> ") + line);
        }
        const auto middle = kept.begin() + qsizetype(kept.size() / 2);
        store.releaseBefore(middle->first);
        for (auto it = middle; it != kept.end(); ++it)
            QCOMPARE(store.text(it->first), it->second);
        store.clear();
        QCOMPARE(store.blockBytes(), 0);
        const LogLineStore::Ref again = store.add(QStringLiteral("after clearing"));
        QCOMPARE(store.text(again), QStringLiteral("after clearing"));
    }
};

QTEST_GUILESS_MAIN(LogLineStoreTest)
#include "LogLineStoreTest.moc"
