#include "NbtTestBytes.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace nbt;

class NbtTagTest : public QObject {
    Q_OBJECT
private slots:
    void createRefusesIdsOutsideTheTagRange_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("end") << 0;
        QTest::newRow("13") << 13;
        QTest::newRow("null") << 255;
    }
    void createRefusesIdsOutsideTheTagRange()
    {
        QFETCH(int, id);
        QCOMPARE(messageOf<std::invalid_argument>([&] { tag::create(static_cast<tag_type>(id)); }),
                 std::string("Invalid tag type"));
    }

    // Tags share blocks: each keeps its own value, and whichever thread drops
    // a block's last tag gives the block back (the sanitized build reports a
    // block freed twice or never).
    void tagsOutliveTheThreadThatMadeThem_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("restOnAnotherThread");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("one, freed on another thread") << 1 << true;
        QTest::newRow("many blocks") << 30000 << false;
        QTest::newRow("many blocks, freed on another thread") << 30000 << true;
    }
    void tagsOutliveTheThreadThatMadeThem()
    {
        QFETCH(int, count);
        QFETCH(bool, restOnAnotherThread);
        std::vector<std::unique_ptr<tag>> made;
        std::vector<std::unique_ptr<tag>> here;
        std::thread maker([&] {
            for (int i = 0; i < count; ++i) {
                if (i % 3 == 0)
                    made.push_back(std::make_unique<tag_int>(i));
                else if (i % 3 == 1)
                    made.push_back(std::make_unique<tag_string>("entry number " + std::to_string(i)));
                else
                    made.push_back(std::make_unique<tag_compound>(tag_compound{ { "n", std::int64_t(i) } }));
            }
        });
        for (int i = 0; i < count; ++i)
            here.push_back(std::make_unique<tag_double>(i / 2.0));
        maker.join();
        for (int i = 0; i < count; ++i) {
            if (i % 3 == 0)
                QCOMPARE(made[i]->as<tag_int>().get(), i);
            else if (i % 3 == 1)
                QCOMPARE(made[i]->as<tag_string>().get(), "entry number " + std::to_string(i));
            else
                QCOMPARE(made[i]->as<tag_compound>().valueAt("n").asInt64(), std::int64_t(i));
            QCOMPARE(here[i]->as<tag_double>().get(), i / 2.0);
        }
        // Every other tag first, so that each block sees frees from both sides.
        for (std::size_t i = 0; i < made.size(); i += 2)
            made[i].reset();
        const auto rest = [&] {
            made.clear();
            here.clear();
        };
        if (restOnAnotherThread)
            std::thread(rest).join();
        else
            rest();
        QVERIFY(made.empty() && here.empty());
    }

    void createMakesDefaultTags()
    {
        auto list = tag::create(tag_type::List);
        QCOMPARE(list->typeId(), tag_type::List);
        QCOMPARE(list->as<tag_list>().contentType(), tag_type::Null);
        QCOMPARE(list->as<tag_list>().size(), std::size_t(0));
        QCOMPARE(tag::create(tag_type::Long)->as<tag_long>().get(), std::int64_t(0));
        QVERIFY(tag::create(tag_type::String)->as<tag_string>().get().empty());
    }

    void validTypes()
    {
        QVERIFY(!isValidType(0));
        QVERIFY(isValidType(0, true));
        QVERIFY(isValidType(12));
        QVERIFY(isValidType(12, true));
        QVERIFY(!isValidType(13, true));
        QVERIFY(!isValidType(255, true));
        QVERIFY(!isValidType(-1, true));
    }

    void typeNames()
    {
        std::ostringstream os;
        os << tag_type::Null << ' ' << static_cast<tag_type>(13) << ' ' << tag_type::Long_Array;
        QCOMPARE(os.str(), std::string("null invalid long_array"));
    }

    void equality()
    {
        const tag_float nan(std::numeric_limits<float>::quiet_NaN());
        QVERIFY(!(nan == *nan.copy()));
        QVERIFY(tag_double(0.0) == tag_double(-0.0));
        QVERIFY(tag_byte(1) != tag_short(1));
        QVERIFY(static_cast<const tag&>(tag_int(5)) != static_cast<const tag&>(tag_long(5)));
        QVERIFY(tag_int_array({ 1, 2 }) == tag_int_array({ 1, 2 }));
        QVERIFY(tag_int_array({ 1, 2 }) != tag_int_array({ 2, 1 }));
    }

    void assignFromRefusesAnotherClass()
    {
        tag_int number(4);
        tag_string text("x");
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, number.assignFrom(std::move(text)));
        QCOMPARE(number.get(), 4);
        QCOMPARE(text.get(), std::string("x"));

        tag_byte_array target({ 1 });
        tag_byte_array source({ 1, 2, 3 });
        target.assignFrom(std::move(source));
        QCOMPARE(target.size(), std::size_t(3));
        QCOMPARE(source.size(), std::size_t(0));
    }

    void moveCopyEmptiesContainers()
    {
        tag_string text("abc");
        auto moved = std::move(text).clone();
        QCOMPARE(moved->as<tag_string>().get(), std::string("abc"));
        QVERIFY(text.get().empty());
        tag_int number(9);
        auto kept = std::move(number).clone();
        QCOMPARE(number.get(), 9);
    }

    // Compounds

    void compoundInsertPutErase()
    {
        tag_compound c;
        value offered(std::int32_t(1));
        QVERIFY(c.insert("a", std::move(offered)).second);
        value second(std::int32_t(2));
        QVERIFY(!c.insert("a", std::move(second)).second);
        QVERIFY(!second);
        QCOMPARE(c.valueAt("a").asInt32(), 1);
        QVERIFY(!c.put("a", value(std::int32_t(3))).second);
        QCOMPARE(c.valueAt("a").asInt32(), 3);
        QVERIFY(c.put("b", value("x")).second);
        QVERIFY(c.hasKey("b", tag_type::String));
        QVERIFY(!c.hasKey("b", tag_type::Int));
        QVERIFY(!c.erase("zz"));
        QVERIFY(c.erase("b"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, c.valueAt("b"));
    }

    void compoundKeepsFirstOfRepeatedKeysWhenBuilt()
    {
        tag_compound c{ { "k", std::int32_t(1) }, { "k", std::int32_t(2) } };
        QCOMPARE(c.size(), std::size_t(1));
        QCOMPARE(c.valueAt("k").asInt32(), 1);
    }

    void compoundCopyIsDeep()
    {
        value first(tag_compound{ { "x", std::int32_t(1) } });
        value copy = first;
        copy.at("x") = std::int32_t(5);
        QCOMPARE(first.at("x").asInt32(), 1);
        QCOMPARE(copy.at("x").asInt32(), 5);
    }

    // Lists

    void listPushBackTypes()
    {
        tag_list list;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, list.pushBack(value()));
        list.pushBack(value(std::int32_t(1)));
        QCOMPARE(list.contentType(), tag_type::Int);
        QCOMPARE(messageOf<std::invalid_argument>([&] { list.pushBack(value(std::int16_t(2))); }),
                 std::string("The tag type does not match the list's content type"));
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(messageOf<std::invalid_argument>([&] { list.set(0, value(std::int16_t(2))); }),
                 std::string("The tag type does not match the list's content type"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.set(4, value(std::int32_t(2))));
        list.set(0, value(std::int32_t(7)));
        QCOMPARE(list.at(0).asInt32(), 7);
        value held(std::move(list));
        QCOMPARE(held[0].asInt32(), 7);
        QCOMPARE(held.at(std::size_t(0)).asInt32(), 7);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.at(1));
    }

    void listBuilders()
    {
        QCOMPARE(tag_list(std::initializer_list<std::int32_t>{}).contentType(), tag_type::Int);
        QCOMPARE(tag_list({ std::int16_t(1) }).contentType(), tag_type::Short);
        QCOMPARE(tag_list({ std::string("a"), std::string("b") }).size(), std::size_t(2));
        QCOMPARE(tag_list(std::initializer_list<value>{}).contentType(), tag_type::Null);
        QCOMPARE(messageOf<std::invalid_argument>([] { tag_list({ value(std::int32_t(1)), value(std::int16_t(2)) }); }),
                 std::string("The values are not all the same type"));
        QCOMPARE(messageOf<std::invalid_argument>([] { tag_list({ value(std::int32_t(1)), value() }); }),
                 std::string("The values are not all the same type"));
    }

    void emptyListsDifferByContentType()
    {
        QVERIFY(tag_list() != tag_list(tag_type::Byte));
        QVERIFY(tag_list() == tag_list());
    }

    // Values

    void emptyValues()
    {
        value empty;
        QCOMPARE(empty.getType(), tag_type::Null);
        QVERIFY(empty == value());
        QVERIFY(empty != value(std::int32_t(0)));
    }

    void emptyValueAccessRaisesBadCast()
    {
        value empty;
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty.asInt32());
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty.asDouble());
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty.asString());
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty.at("x"));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty["x"]);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty.at(std::size_t(0)));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty[std::size_t(0)]);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, empty.get());
    }

    void numericAssignment()
    {
        value d(1.5);
        d = std::int32_t(3);
        QCOMPARE(d.getType(), tag_type::Double);
        QCOMPARE(d.asDouble(), 3.0);
        value b(std::int8_t(4));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, b = std::int16_t(3));
        QCOMPARE(b.asInt8(), std::int8_t(4));
        value i(std::int32_t(1));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, i = std::string("x"));
        QCOMPARE(i.asInt32(), 1);
        value empty;
        empty = std::int16_t(2);
        QCOMPARE(empty.getType(), tag_type::Short);
    }

    void numericConversions()
    {
        QCOMPARE(value(std::int16_t(-2)).asInt32(), -2);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, value(std::int32_t(5)).asInt16());
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, value(0.5).asFloat());
        QCOMPARE(value(0.5f).asDouble(), 0.5);
        QCOMPARE(value(std::int64_t(-7)).asDouble(), -7.0);
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, value("x").asInt64());
    }

    void subscriptInsertsEmptyEntry()
    {
        value v(tag_compound{});
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, v.at("x"));
        QCOMPARE(v["x"].getType(), tag_type::Null);
        QCOMPARE(v.get().as<tag_compound>().size(), std::size_t(1));
    }

    void tagAssignmentKeepsClass()
    {
        value v(std::int32_t(1));
        QVERIFY_THROWS_EXCEPTION(std::bad_cast, v = tag_string("x"));
        QCOMPARE(v.getType(), tag_type::Int);
        v = tag_int(8);
        QCOMPARE(v.asInt32(), 8);
        value empty;
        empty.set(tag_string("y"));
        QCOMPARE(empty.asString(), std::string("y"));
    }
};

QTEST_GUILESS_MAIN(NbtTagTest)
#include "NbtTagTest.moc"
