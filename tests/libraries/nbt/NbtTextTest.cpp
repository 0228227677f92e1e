#include "NbtTestBytes.h"

#include <QTest>

#include <limits>

using namespace nbt;

class NbtTextTest : public QObject {
    Q_OBJECT
private slots:
    void leaves_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("byte -1") << 0 << "-1b";
        QTest::newRow("short 300") << 1 << "300s";
        QTest::newRow("long 5") << 2 << "5l";
        QTest::newRow("int 7") << 3 << "7";
        QTest::newRow("double 0.1") << 4 << "0.10000000000000001d";
        QTest::newRow("float 0.1") << 5 << "0.100000001f";
        QTest::newRow("double 1") << 6 << "1d";
        QTest::newRow("double +inf") << 7 << "Infinityd";
        QTest::newRow("float -inf") << 8 << "-Infinityf";
        QTest::newRow("double nan") << 9 << "NaNd";
        QTest::newRow("byte array") << 10 << "[3 bytes]";
        QTest::newRow("quote") << 11 << "\"a\"b\"";
        QTest::newRow("empty compound") << 12 << "{}";
        QTest::newRow("empty list") << 13 << "[]";
        QTest::newRow("int list") << 14 << "[1, 2]";
        QTest::newRow("long array") << 15 << "[1, -2]";
    }
    void leaves()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        std::unique_ptr<tag> t;
        switch (kind) {
        case 0: t = std::make_unique<tag_byte>(-1); break;
        case 1: t = std::make_unique<tag_short>(300); break;
        case 2: t = std::make_unique<tag_long>(5); break;
        case 3: t = std::make_unique<tag_int>(7); break;
        case 4: t = std::make_unique<tag_double>(0.1); break;
        case 5: t = std::make_unique<tag_float>(0.1f); break;
        case 6: t = std::make_unique<tag_double>(1.0); break;
        case 7: t = std::make_unique<tag_double>(std::numeric_limits<double>::infinity()); break;
        case 8: t = std::make_unique<tag_float>(-std::numeric_limits<float>::infinity()); break;
        case 9: t = std::make_unique<tag_double>(std::numeric_limits<double>::quiet_NaN()); break;
        case 10: t = std::make_unique<tag_byte_array>(tag_byte_array{ 1, 2, 3 }); break;
        case 11: t = std::make_unique<tag_string>("a\"b"); break;
        case 12: t = std::make_unique<tag_compound>(); break;
        case 13: t = std::make_unique<tag_list>(); break;
        case 14: t = std::make_unique<tag_list>(tag_list{ std::int32_t(1), std::int32_t(2) }); break;
        default: t = std::make_unique<tag_long_array>(tag_long_array{ 1, -2 }); break;
        }
        QCOMPARE(QString::fromStdString(printed(*t)), text);
    }

    void compound()
    {
        tag_compound c{ { "a", std::int32_t(1) }, { "b", "x" } };
        QCOMPARE(printed(c), std::string("{\n  a: 1,\n  b: \"x\"\n}"));
        std::ostringstream os;
        os << static_cast<const tag&>(c);
        QCOMPARE(os.str(), printed(c));
    }

    void listOfCompounds()
    {
        tag_compound c{ { "b", value(tag_list{ tag_compound{ { "c", "x" } } }) } };
        QCOMPARE(printed(c), std::string("{\n  b: [\n    {\n      c: \"x\"\n    }\n  ]\n}"));
    }

    void emptyEntriesPrintNull()
    {
        tag_compound c;
        c["n"];
        QCOMPARE(printed(c), std::string("{\n  n: null\n}"));
    }
};

QTEST_GUILESS_MAIN(NbtTextTest)
#include "NbtTextTest.moc"
