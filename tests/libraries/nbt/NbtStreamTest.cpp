/*
 * Checks the NBT reader and writer at the level of bytes: hand-written hex goes in and values or
 * error messages come out, or trees go in and bytes come out. The helpers wrap one read each and
 * turn a thrown input_error into its message, so that a test can compare plain strings. Cases
 * where the input path matters run twice, over a string stream and over a memory_istream, and must
 * agree. The rest covers the limits on depth, tag count, string length and element count, the
 * state a stream is left in after a failure, and the text encoding with the key order that follows
 * from it.
 */
#include "NbtTestBytes.h"

#include <QTest>

#include <limits>

using namespace nbt;

namespace {
// The reader takes the bytes of a memory stream by a path of its own.
enum class Source { Stream, Memory };

// Gives the message of the input_error that reading the root throws, or "<no exception>" when the
// read succeeds. With anyRoot the root may be of any tag type; without it anything but a compound
// is an error.
std::string readError(const std::string& bytes, bool anyRoot = false, endian::byte_order order = endian::big,
                      Source source = Source::Stream)
{
    std::istringstream stream(bytes);
    io::memory_istream memory(bytes.data(), bytes.size());
    // The cast gives both arms of the conditional the common type std::istream&; without it the
    // two stream classes would not combine.
    std::istream& is = source == Source::Memory ? static_cast<std::istream&>(memory) : stream;
    return messageOf<io::input_error>([&] {
        if (anyRoot)
            io::readTag(is, order);
        else
            io::readCompound(is, order);
    });
}

// Drops the root's name; tests that care about the name call io::readCompound themselves.
std::unique_ptr<tag_compound> readRoot(const std::string& bytes, endian::byte_order order = endian::big)
{
    std::istringstream is(bytes);
    return io::readCompound(is, order).second;
}

std::unique_ptr<tag_compound> readRootFrom(const std::string& bytes, Source source)
{
    if (source == Source::Stream)
        return readRoot(bytes);
    io::memory_istream is(bytes.data(), bytes.size());
    return io::readCompound(is).second;
}

// Payload of one tag of the type, read from bytes.
std::string payloadError(tag_type type, const std::string& bytes)
{
    // The bytes start right at the payload, with no type byte and no name before it.
    std::istringstream is(bytes);
    io::tag_reader reader(is);
    return messageOf<io::input_error>([&] { reader.readPayload(type); });
}

std::string nested(int levels)
{
    // Root compound, then `levels` compounds each under key "".
    std::string bytes = hexBytes("0a 00 00");
    // Three bytes open a level and one closes it, the root included. nested(2) is therefore 9
    // bytes of headers and 3 end bytes, 12 in all.
    for (int i = 0; i < levels; ++i)
        bytes += hexBytes("0a 00 00");
    bytes += std::string(static_cast<std::size_t>(levels) + 1, '\0');
    return bytes;
}

// A tree shaped like the format's public sample.
tag_compound sampleTree()
{
    tag_byte_array bytes;
    // The remainder keeps the values within 0 to 99, so the cast to a signed byte loses nothing: n
    // = 1 gives 262 % 100 = 62, n = 2 gives 1034 % 100 = 34.
    for (int n = 0; n < 1000; ++n)
        bytes.push_back(static_cast<std::int8_t>((n * n * 255 + n * 7) % 100));
    tag_compound egg{ { "name", "Eggbert" }, { "value", 0.5f } };
    tag_compound ham{ { "name", "Hampus" }, { "value", 0.75f } };
    tag_compound nestedCompound{ { "egg", value(std::move(egg)) }, { "ham", value(std::move(ham)) } };
    tag_list longs{ std::int64_t(11), std::int64_t(12), std::int64_t(13), std::int64_t(14), std::int64_t(15) };
    tag_list compounds{ tag_compound{ { "name", "Compound tag #0" }, { "created-on", std::int64_t(1264099775885) } },
                        tag_compound{ { "name", "Compound tag #1" }, { "created-on", std::int64_t(1264099775885) } } };
    // Holds the extreme values of the integer types, where a wrong width or sign would show. The
    // keys are listed out of order on purpose of no test here: a compound sorts them itself.
    tag_compound root{
        { "nested compound test", value(std::move(nestedCompound)) },
        { "intTest", std::int32_t(2147483647) },
        { "byteTest", std::int8_t(127) },
        { "stringTest", "HELLO WORLD THIS IS A TEST STRING \xC3\x85\xC3\x84\xC3\x96!" },
        { "listTest (long)", value(std::move(longs)) },
        { "doubleTest", 0.49312871321823148 },
        { "floatTest", 0.49823147058486938f },
        { "longTest", std::int64_t(9223372036854775807LL) },
        { "listTest (compound)", value(std::move(compounds)) },
        { "byteArrayTest", value(std::move(bytes)) },
        { "shortTest", std::int16_t(32767) },
        { "intArrayTest", value(tag_int_array{ std::numeric_limits<std::int32_t>::min(), -1, 0, 1 }) },
        { "longArrayTest", value(tag_long_array{ std::numeric_limits<std::int64_t>::min(), 0 }) },
    };
    return root;
}
} // namespace

// To read the hex in these tests: a named tag is a type byte, a two-byte name length, the name and
// the payload, and a compound's payload ends with a 00 byte. So "03 00 01 61 00 00 00 05" is an
// int named "a" with the value 5.
class NbtStreamTest : public QObject {
    Q_OBJECT
private slots:
    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("anyRoot");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty stream") << QByteArray("") << false << "Error reading tag type";
        // Type 0 closes a compound and is no tag by itself, so it cannot be a root.
        QTest::newRow("end as root") << QByteArray("00") << false << "Invalid tag type: 0";
        QTest::newRow("13 as root") << QByteArray("0d") << false << "Invalid tag type: 13";
        // The type is reported as an unsigned byte: ff must show as 255, not -1.
        QTest::newRow("255 as root") << QByteArray("ff") << true << "Invalid tag type: 255";
        QTest::newRow("int root") << QByteArray("03 00 01 61 00 00 00 05") << false << "Tag is not a compound";
        QTest::newRow("name cut") << QByteArray("0a 00 05 61 62 63") << false << "Error reading string";
        QTest::newRow("name length cut") << QByteArray("0a 00") << false << "Error reading string";
        QTest::newRow("no end of compound") << QByteArray("0a 00 00") << false << "Error reading tag type";
        // The entry's type has been read by the time its key fails, so the message can name it.
        // The key declares 4 bytes and has 1.
        QTest::newRow("key cut") << QByteArray("0a 00 00 03 00 04 61") << false << "Error reading key of tag_int";
        QTest::newRow("short cut") << QByteArray("0a 00 00 02 00 01 61 01") << false << "Error reading tag_short";
        QTest::newRow("double cut") << QByteArray("0a 00 00 06 00 00 01 02 03") << false << "Error reading tag_double";
        QTest::newRow("entry type 13") << QByteArray("0a 00 00 0d") << false << "Invalid tag type: 13";
        QTest::newRow("list type 13") << QByteArray("0a 00 00 09 00 00 0d 00 00 00 00") << false << "Invalid tag type: 13";
        // The count is a signed 32-bit number, so ff ff ff ff is -1 and is refused before any
        // element is read.
        QTest::newRow("list count -1") << QByteArray("0a 00 00 09 00 00 03 ff ff ff ff") << false << "Error reading length of tag_list";
        // Two ints are declared and one is there; the error names the element's type, not the
        // list.
        QTest::newRow("list element cut") << QByteArray("0a 00 00 09 00 00 03 00 00 00 02 00 00 00 01") << false << "Error reading tag_int";
        QTest::newRow("string cut") << QByteArray("0a 00 00 08 00 00 00 05 61") << false << "Error reading tag_string";
        QTest::newRow("byte array -1") << QByteArray("07 00 00 ff ff ff ff") << true << "Error reading length of tag_byte_array";
        QTest::newRow("byte array short") << QByteArray("07 00 00 00 00 00 05 01 02") << true << "Error reading contents of tag_byte_array";
        // The first int is whole and the second has one byte of four, so a partly filled array is
        // an error too.
        QTest::newRow("int array cut") << QByteArray("0b 00 00 00 00 00 02 00 00 00 01 00") << true << "Error reading contents of generic array tag";
        QTest::newRow("int array length cut") << QByteArray("0b 00 00 00 00") << true << "Error reading length of generic array tag";
        // 80 00 00 00 is the lowest 32-bit count, so together with the ff ff ff ff rows both ends
        // of the negative range are refused.
        QTest::newRow("long array -1") << QByteArray("0c 00 00 80 00 00 00") << true << "Error reading length of tag_long_array";
        QTest::newRow("long array cut") << QByteArray("0c 00 00 00 00 00 01 00") << true << "Error reading contents of tag_long_array";
    }
    void readErrors()
    {
        QFETCH(QByteArray, hex);
        QFETCH(bool, anyRoot);
        QFETCH(QString, message);
        QCOMPARE(QString::fromStdString(readError(hexBytes(hex.constData()), anyRoot)), message);
        // The memory path must give the same message as the stream path for the same broken bytes.
        QCOMPARE(QString::fromStdString(readError(hexBytes(hex.constData()), anyRoot, endian::big, Source::Memory)), message);
    }

    void failingTypeReadsLeaveTheStreamFailed()
    {
        std::istringstream is(hexBytes("03 00 01 61 00 00 00 05"));
        QVERIFY_THROWS_EXCEPTION(io::input_error, io::readCompound(is));
        // Callers that test the stream instead of catching the exception must see the failure as
        // well.
        QVERIFY(is.fail());
        // The same bytes read well through readTag, so the failure above came from the root's type
        // and not from damaged data.
        std::istringstream again(hexBytes("03 00 01 61 00 00 00 05"));
        auto [name, t] = io::readTag(again);
        QCOMPARE(name, std::string("a"));
        QCOMPARE(t->as<tag_int>().get(), 5);
    }

    void depthLimit()
    {
        // Through readCompound the root is not counted: 1024 compounds below it pass and 1025 do
        // not.
        QVERIFY(readRoot(nested(1024)));
        QCOMPARE(readError(nested(1025)), std::string("Too deeply nested"));
        // Below a root of any type the root counts.
        QCOMPARE(readError(nested(1024), true), std::string("Too deeply nested"));
        // Through readTag the root takes one of the 1024 levels, which leaves 1023 below it.
        QCOMPARE(readError(nested(1023), true), std::string("<no exception>"));
    }

    void tagCountLimit()
    {
        // A list of 100 empty compounds: 101 bytes make 101 tags.
        std::string bytes = hexBytes("0a 00 00 09 00 00 0a 00 00 00 64") + std::string(100, '\0') + std::string(1, '\0');
        std::istringstream is(bytes);
        io::tag_reader reader(is);
        reader.setMaxTagsForTests(100);
        QCOMPARE(messageOf<io::input_error>([&] { reader.readCompound(); }), std::string("Too many tags"));
        std::istringstream again(bytes);
        io::tag_reader enough(again);
        // The 100 compounds, their list and the root make 102 tags, so this limit is enough with
        // the root counted.
        enough.setMaxTagsForTests(102);
        QCOMPARE(enough.readCompound().second->valueAt("").get().as<tag_list>().size(), std::size_t(100));
        QVERIFY(io::tag_reader::defaultMaxTags >= 1000000);
    }

    void hugeDeclaredCountsReserveNothing()
    {
        // 2^31-1 declared elements with a few bytes of data: fails without a huge allocation.
        QCOMPARE(payloadError(tag_type::Long_Array, hexBytes("7f ff ff ff 00 00")), std::string("Error reading contents of tag_long_array"));
        QCOMPARE(payloadError(tag_type::Byte_Array, hexBytes("7f ff ff ff 00 00")), std::string("Error reading contents of tag_byte_array"));
        // The two 00 bytes are the ends of two empty compounds. The third element then finds no
        // type byte, hence this message and not one about the list.
        QCOMPARE(payloadError(tag_type::List, hexBytes("0a 7f ff ff ff 00 00")), std::string("Error reading tag type"));
    }

    void listOfEndConsumesOnlyTypeAndCount()
    {
        // A list of type 0 that claims 5 elements. Such elements have no payload, so the 01 behind
        // the count belongs to whatever follows and must stay unread.
        std::istringstream is(hexBytes("00 00 00 00 05 01"));
        io::tag_reader reader(is);
        auto t = reader.readPayload(tag_type::List);
        QCOMPARE(t->as<tag_list>().contentType(), tag_type::Null);
        // One type byte and four count bytes.
        QCOMPARE(is.tellg(), std::streampos(5));
    }

    void emptyTypedListRoundTrips()
    {
        std::istringstream is(hexBytes("03 00 00 00 00"));
        io::tag_reader reader(is);
        auto t = reader.readPayload(tag_type::List);
        // An empty list keeps the type it was read with, or writing it back would change the file.
        QCOMPARE(t->as<tag_list>().contentType(), tag_type::Int);
        std::ostringstream os;
        io::tag_writer(os).writePayload(*t);
        QCOMPARE(toHex(os.str()), std::string("03 00 00 00 00"));
        // A list that never got a type is written with type 0.
        std::ostringstream untyped;
        io::tag_writer(untyped).writePayload(tag_list());
        QCOMPARE(toHex(untyped.str()), std::string("00 00 00 00 00"));
    }

    void duplicateKeysKeepTheFirst()
    {
        // Two ints under "k", 1 and then 2, followed by the byte "z". The second "k" is dropped
        // but its payload still has to be consumed, or "z" would be read from the wrong place.
        auto root = readRoot(hexBytes("0a 00 00 03 00 01 6b 00 00 00 01 03 00 01 6b 00 00 00 02 01 00 01 7a 05 00"));
        QCOMPARE(root->size(), std::size_t(2));
        QCOMPARE(root->valueAt("k").asInt32(), 1);
        QCOMPARE(root->valueAt("z").asInt8(), std::int8_t(5));
    }

    void keysAreWrittenInOrder()
    {
        // The entries come as b, a, ab. They are kept by key, so a key sorts before a longer one
        // that starts with it, and the bytes written differ in order from those read.
        auto root = readRoot(hexBytes("0a 00 00 01 00 01 62 01 01 00 01 61 02 01 00 02 61 62 03 00"));
        std::string keys;
        for (const auto& [key, v] : *root)
            keys += key + ",";
        QCOMPARE(keys, std::string("a,ab,b,"));
        QCOMPARE(toHex(writeRoot(*root)), std::string("0a 00 00 01 00 01 61 02 01 00 02 61 62 03 01 00 01 62 01 00"));
    }

    void byteOrder()
    {
        std::ostringstream big;
        io::tag_writer(big, endian::big).writePayload(tag_short(0x0102));
        QCOMPARE(toHex(big.str()), std::string("01 02"));
        std::ostringstream little;
        io::tag_writer(little, endian::little).writePayload(tag_short(0x0102));
        QCOMPARE(toHex(little.str()), std::string("02 01"));
        // A single byte has no order, so little endian leaves it as it is.
        std::ostringstream byte;
        io::tag_writer(byte, endian::little).writePayload(tag_byte(-2));
        QCOMPARE(toHex(byte.str()), std::string("fe"));

        const std::string bytes = hexBytes("00 03 61 62 63");
        std::istringstream b(bytes);
        QCOMPARE(io::tag_reader(b, endian::big).readString(), std::string("abc"));
        std::istringstream l(bytes);
        // The length prefix follows the byte order too: 00 03 in little endian is 768, far more
        // than the three bytes left.
        QCOMPARE(messageOf<io::input_error>([&] { io::tag_reader(l, endian::little).readString(); }), std::string("Error reading string"));

        std::uint16_t n = 0;
        std::istringstream raw(hexBytes("00 03"));
        endian::readLittle(raw, n);
        QCOMPARE(n, std::uint16_t(768));
    }

    void stringLimits()
    {
        // 65535 is the most a two-byte length can hold; the output is that length plus 2 bytes of
        // prefix.
        std::ostringstream ok;
        io::tag_writer(ok).writeString(std::string(65535, 'a'));
        QCOMPARE(toHex(ok.str().substr(0, 2)), std::string("ff ff"));
        QCOMPARE(ok.str().size(), std::size_t(65537));

        std::ostringstream tooLong;
        // The "x" marks what was there before. It must still stand alone after the refused write,
        // which shows that the length is checked before the prefix goes out.
        tooLong << "x";
        QCOMPARE(messageOf<std::length_error>([&] { io::tag_writer(tooLong).writeString(std::string(65536, 'a')); }),
                 std::string("String is too long for NBT (65536 > 65535)"));
        QVERIFY(tooLong.fail());
        QCOMPARE(tooLong.str(), std::string("x"));
    }

    void writeCountLimits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("byte array") << 0 << "Byte array is too large for NBT";
        QTest::newRow("int array") << 1 << "Generic array is too large for NBT";
        QTest::newRow("long array") << 2 << "Long array is too large for NBT";
        QTest::newRow("list") << 3 << "List is too large for NBT";
    }
    void writeCountLimits()
    {
        // The writer's count limit is lowered, so no test allocates gigabytes.
        QFETCH(int, kind);
        QFETCH(QString, message);
        std::unique_ptr<tag> t;
        switch (kind) {
        case 0: t = std::make_unique<tag_byte_array>(tag_byte_array{ 1, 2, 3 }); break;
        case 1: t = std::make_unique<tag_int_array>(tag_int_array{ 1, 2, 3 }); break;
        case 2: t = std::make_unique<tag_long_array>(tag_long_array{ 1, 2, 3 }); break;
        default: t = std::make_unique<tag_list>(tag_list{ std::int32_t(1), std::int32_t(2), std::int32_t(3) }); break;
        }
        std::ostringstream os;
        io::tag_writer writer(os);
        // The limit is inclusive: three elements pass a limit of 3 and are refused at 2.
        writer.setMaxCountForTests(3);
        writer.writePayload(*t);
        QCOMPARE(os.str().size() > 0, true);
        std::ostringstream refused;
        io::tag_writer small(refused);
        small.setMaxCountForTests(2);
        QCOMPARE(QString::fromStdString(messageOf<std::length_error>([&] { small.writePayload(*t); })), message);
        QVERIFY(refused.fail());
        // The count is checked before the first byte is written, so a refusal leaves no
        // half-written tag.
        QVERIFY(refused.str().empty());
        // 2147483647 is the largest count that fits the signed 32-bit field the reader expects.
        QCOMPARE(io::tag_writer::defaultMaxCount, std::size_t(2147483647));
    }

    void writingAnEmptyEntryFails()
    {
        tag_compound root;
        // Looking up a missing key with [] adds an entry that holds no tag, and there is nothing
        // to write for it.
        root["hole"];
        std::ostringstream os;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, io::writeTag("", root, os));
        QVERIFY(os.fail());

        tag_list list{ std::int32_t(1) };
        // Replacing an element this way does not change the list's content type, which stays int.
        // The writer therefore has to compare the elements with it, as the stream states the type
        // once for the whole list.
        list[0] = value(std::int16_t(1));
        std::ostringstream mixed;
        QCOMPARE(messageOf<std::logic_error>([&] { io::tag_writer(mixed).writePayload(list); }),
                 std::string("The tags in the list do not all match the content type"));
        QVERIFY(mixed.fail());
    }

    void rootFraming()
    {
        QCOMPARE(toHex(writeRoot(tag_compound())), std::string("0a 00 00 00"));
        // Bytes after the root are not read.
        std::istringstream is(hexBytes("0a 00 00 00 ff ff"));
        io::readCompound(is);
        // The reader stops right at the root's end byte and takes nothing ahead, so a caller can
        // go on reading from the same stream.
        QCOMPARE(is.tellg(), std::streampos(4));
        const std::string bytes = hexBytes("0a 00 00 00 ff ff");
        io::memory_istream memory(bytes.data(), bytes.size());
        io::readCompound(memory);
        QCOMPARE(memory.tellg(), std::streampos(4));
    }

    void sampleRoundTrips_data()
    {
        QTest::addColumn<int>("order");
        // The byte order travels through the data table as an int and is cast back in the test.
        QTest::newRow("big") << int(endian::big);
        QTest::newRow("little") << int(endian::little);
    }
    void sampleRoundTrips()
    {
        QFETCH(int, order);
        const auto bo = static_cast<endian::byte_order>(order);
        const tag_compound tree = sampleTree();
        std::ostringstream os;
        io::writeTag("Level", tree, os, bo);
        const std::string first = os.str();
        std::istringstream is(first);
        auto [name, back] = io::readCompound(is, bo);
        QCOMPARE(name, std::string("Level"));
        QVERIFY(*back == tree);
        io::memory_istream memory(first.data(), first.size());
        const auto fromMemory = io::readCompound(memory, bo);
        QCOMPARE(fromMemory.first, std::string("Level"));
        QVERIFY(*fromMemory.second == tree);
        QCOMPARE(back->valueAt("byteArrayTest").get().as<tag_byte_array>().size(), std::size_t(1000));
        QCOMPARE(back->valueAt("longTest").asInt64(), std::int64_t(9223372036854775807LL));
        std::ostringstream again;
        io::writeTag("Level", *back, again, bo);
        // Writing what was read gives the same bytes, as the order of entries depends on the keys
        // and not on how the tree was built.
        QVERIFY(again.str() == first);
    }

    void unsortedStreamsComeBackSorted()
    {
        const std::string unsorted = hexBytes("0a 00 00 01 00 01 62 01 01 00 01 61 02 00");
        auto root = readRoot(unsorted);
        const std::string sorted = writeRoot(*root);
        QVERIFY(sorted != unsorted);
        // Once sorted, the bytes no longer change: reading and writing them again gives the same.
        QCOMPARE(writeRoot(*readRoot(sorted)), sorted);
    }

    // Strings in the game's modified UTF-8.
    void modifiedUtf8_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("text");
        // The stream form writes NUL as C0 80, so it holds no zero byte. The length is passed
        // because the text itself does, and a plain C string would end there.
        QTest::newRow("nul") << QByteArray::fromHex("61c08062") << QByteArray("a\0b", 3);
        // U+1F600 is stored as its two surrogates, D83D and DE00, of three bytes each, and becomes
        // the usual four-byte sequence in memory.
        QTest::newRow("emoji") << QByteArray::fromHex("eda0bdedb880") << QByteArray::fromHex("f09f9880");
        QTest::newRow("bmp") << QByteArray::fromHex("e282ac") << QByteArray::fromHex("e282ac");
        QTest::newRow("mixed") << QByteArray::fromHex("c3a9eda0bdedb880c080") << QByteArray::fromHex("c3a9f09f988000");
        QTest::newRow("ascii") << QByteArray("plain ascii text") << QByteArray("plain ascii text");
        QTest::newRow("nul after a word") << QByteArray::fromHex("30313233343536373839c080") << QByteArray("0123456789\0", 11);
        // The literal is split because "\023" would be read as one octal escape instead of a NUL
        // followed by "23".
        QTest::newRow("nul in the first word") << QByteArray::fromHex("3031c0803233343536373839") << QByteArray("01\0" "23456789", 11);
        // Sixteen plain bytes come first, so the pair starts at offset 16; the two rows above put
        // their NUL at offsets 10 and 2.
        QTest::newRow("emoji after two words") << QByteArray::fromHex("30313233343536373839616263646566eda0bdedb880")
                                               << QByteArray::fromHex("30313233343536373839616263646566f09f9880");
    }
    void modifiedUtf8()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, text);
        std::string bytes = hexBytes("0a 00 00 08 00 01 6e");
        // The prefix is big endian and counts the encoded bytes, not those of the text: 6 for the
        // emoji, which is 4 bytes in memory.
        const char len[2] = { char(stream.size() >> 8), char(stream.size() & 0xff) };
        bytes += std::string(len, 2) + stream.toStdString() + std::string(1, '\0');
        for (const Source source : { Source::Stream, Source::Memory }) {
            auto root = readRootFrom(bytes, source);
            QCOMPARE(QByteArray::fromStdString(root->valueAt("n").asString()), text);
            QVERIFY(writeRoot(*root) == bytes);
        }
        // The same text as a key.
        std::string keyed = hexBytes("0a 00 00 01") + std::string(len, 2) + stream.toStdString() + hexBytes("07 00");
        for (const Source source : { Source::Stream, Source::Memory }) {
            auto root = readRootFrom(keyed, source);
            // The lookup uses the in-memory text, so keys must be decoded just as string values
            // are.
            QVERIFY(root->hasKey(text.toStdString(), tag_type::Byte));
        }
    }

    void plainUtf8FourByteSequencesAreRead()
    {
        const std::string bytes = hexBytes("0a 00 00 08 00 01 6e 00 04 f0 9f 98 80 00");
        auto root = readRoot(bytes);
        QCOMPARE(toHex(root->valueAt("n").asString()), std::string("f0 9f 98 80"));
        // Written back as the game writes it, and reads back equal.
        const std::string written = writeRoot(*root);
        // The string's length grows from 4 to 6, so such input does not come back byte for byte,
        // though its value does.
        QCOMPARE(toHex(written), std::string("0a 00 00 08 00 01 6e 00 06 ed a0 bd ed b8 80 00"));
        QVERIFY(*readRoot(written) == *root);
    }

    void encodedLengthCountsAgainstTheLimit()
    {
        // 32768 NULs need 65536 bytes in the stream form.
        std::ostringstream os;
        // The message gives the encoded size. 32767 NULs would take 65534 bytes and still fit.
        QCOMPARE(messageOf<std::length_error>([&] { io::tag_writer(os).writeString(std::string(32768, '\0')); }),
                 std::string("String is too long for NBT (65536 > 65535)"));
    }

    void keysSortInStreamOrder()
    {
        // "\0" is written C0 80 and so sorts after "z"; an emoji sorts before U+E000.
        tag_compound c{ { std::string("\0", 1), std::int8_t(1) }, { "z", std::int8_t(2) },
                        { "\xEE\x80\x80", std::int8_t(3) }, { "\xF0\x9F\x98\x80", std::int8_t(4) },
                        { "\xED\x9F\xBF", std::int8_t(5) } };
        std::vector<int> order;
        for (const auto& [key, v] : c)
            order.push_back(v.asInt8());
        // The keys compare by their encoded bytes: 7A, C0 80, ED 9F BF, ED A0 BD and so on for the
        // emoji, then EE 80 80. Comparing the in-memory bytes would give 1, 2, 5, 3, 4 instead.
        QCOMPARE(order, (std::vector<int>{ 2, 1, 5, 4, 3 }));
        const std::string written = writeRoot(c);
        QCOMPARE(writeRoot(*readRoot(written)), written);
    }
};

QTEST_GUILESS_MAIN(NbtStreamTest)
#include "NbtStreamTest.moc"
