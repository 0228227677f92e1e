/*
 * Table test for MinecraftTarget::parse(), which splits text into an address and a port or takes
 * it whole as a world name, depending on the flag. Fields that do not apply stay empty or zero,
 * and a missing or unusable port becomes 25565.
 */
#include "launch/MinecraftTarget.h"

#include <QTest>

class MinecraftTargetTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("useWorld");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("world");
        QTest::newRow("host") << "mc.example.org" << false << "mc.example.org" << 25565 << "";
        QTest::newRow("host and port") << "mc.example.org:25570" << false << "mc.example.org" << 25570 << "";
        QTest::newRow("empty port") << "mc.example.org:" << false << "mc.example.org" << 25565 << "";
        QTest::newRow("word port") << "host:abc" << false << "host" << 25565 << "";
        // 65536 is one more than 16 bits can hold, so it is refused rather than wrapped to 0. A
        // literal 0 does fit and is kept, as the next row shows.
        QTest::newRow("port too big") << "host:65536" << false << "host" << 25565 << "";
        QTest::newRow("port zero") << "host:0" << false << "host" << 0 << "";
        QTest::newRow("bracketed v6 port") << "[2001:db8::1]:25570" << false << "2001:db8::1" << 25570 << "";
        QTest::newRow("bracketed v6") << "[2001:db8::1]" << false << "2001:db8::1" << 25565 << "";
        QTest::newRow("blank before colon") << "[::1]  :1234" << false << "::1" << 1234 << "";
        // More than one colon without brackets means that the whole text is the address, so 25570
        // is not taken as a port.
        QTest::newRow("bare v6") << "2001:db8::25570" << false << "2001:db8::25570" << 25565 << "";
        // With no closing bracket the colon count decides: three colons keep the text whole, while
        // the single one in "[host:4000" splits off the port and leaves the bracket in the
        // address.
        QTest::newRow("open bracket two colons") << "[2001:db8::1" << false << "[2001:db8::1" << 25565 << "";
        QTest::newRow("open bracket one colon") << "[host:4000" << false << "[host" << 4000 << "";
        // With an empty address the given port is dropped as well: 4000 becomes 25565.
        QTest::newRow("empty brackets") << "[]:4000" << false << "" << 25565 << "";
        QTest::newRow("empty") << "" << false << "" << 25565 << "";
        QTest::newRow("blanks kept") << " host " << false << " host " << 25565 << "";
        QTest::newRow("world") << "My World" << true << "" << 0 << "My World";
        QTest::newRow("world looks like address") << "host:25570" << true << "" << 0 << "host:25570";
        QTest::newRow("world untrimmed") << " w " << true << "" << 0 << " w ";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, useWorld);
        const MinecraftTarget target = MinecraftTarget::parse(text, useWorld);
        QTEST(target.address, "address");
        QTEST(int(target.port), "port");
        QTEST(target.world, "world");
    }
};

QTEST_GUILESS_MAIN(MinecraftTargetTest)
#include "MinecraftTargetTest.moc"
