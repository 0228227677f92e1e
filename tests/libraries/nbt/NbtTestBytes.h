#pragma once

#include "libraries/nbt/nbt_tags.h"

#include <QByteArray>
#include <QTest>

#include <sstream>
#include <string>

// Bytes written as hex with optional blanks: "0a 00 00".
inline std::string hexBytes(const char* hex)
{
    const QByteArray raw = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    return std::string(raw.constData(), static_cast<std::size_t>(raw.size()));
}

inline std::string toHex(const std::string& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex(' ').toStdString();
}

inline std::string writeRoot(const nbt::tag& root, nbt::endian::byte_order order = nbt::endian::big)
{
    std::ostringstream os;
    nbt::io::writeTag("", root, os, order);
    return os.str();
}

inline std::string printed(const nbt::tag& t)
{
    std::ostringstream os;
    nbt::text::printAsJson(os, t);
    return os.str();
}

// Runs the call and returns the message of the expected exception type, or
// "<no exception>" / "<other exception>".
template <class E, class F>
std::string messageOf(F&& call)
{
    try {
        call();
    } catch (const E& e) {
        return e.what();
    } catch (...) {
        return "<other exception>";
    }
    return "<no exception>";
}
