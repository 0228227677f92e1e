#pragma once

// Required keys for the platform readers, which read thousands of objects per
// reply: the value is checked in place, and the labelled error text of
// requireKey is only built when the key is missing or of the wrong type.

#include "core/Json.h"
#include "core/WorkerPool.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <cmath>
#include <expected>
#include <limits>
#include <type_traits>

namespace PlatformJson {

template <typename T>
std::expected<T, QString> need(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if constexpr (std::is_same_v<T, QString>) {
        if (value.isString())
            return value.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.isBool())
            return value.toBool();
    } else if constexpr (std::is_same_v<T, QJsonArray>) {
        if (value.isArray())
            return value.toArray();
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        if (value.isObject())
            return value.toObject();
    } else if constexpr (std::is_same_v<T, int>) {
        if (value.isDouble()) {
            const double number = value.toDouble();
            if (std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max())
                return static_cast<int>(number);
        }
    } else {
        static_assert(!sizeof(T), "no reader for this type");
    }
    return requireKey<T>(object, QString(key));
}

}  // namespace PlatformJson

#include <QList>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace PlatformJson {

// What readUntilFailure read: the elements before the first that failed, in
// array order, and that element's error.
template <typename Out, typename Error = QString>
struct ReadPrefix {
    QList<Out> values;
    std::optional<Error> error;
};

// Reads the elements of a reply's array in array order up to the first that
// fails; what was read before it is kept. Long arrays are read in slices on
// the worker pool, in at most `maxParts` slices when that is given (each thread
// that reads keeps the memory of what it read in its own part of the heap):
// the readers must be pure functions of their element (and of what they only
// read).
template <typename Out, typename Read,
          typename Error = typename std::invoke_result_t<Read&, const QJsonValue&>::error_type>
ReadPrefix<Out, Error> readUntilFailure(const QJsonArray& array, Read read, qsizetype maxParts = 0)
{
    const qsizetype count = array.size();
    constexpr qsizetype least = 256;
    const qsizetype slice = maxParts > 0 ? std::max(least, (count + maxParts - 1) / maxParts) : least;
    const qsizetype slices = (count + slice - 1) / slice;
    std::vector<QList<Out>> parts(slices);
    std::vector<std::optional<Error>> errors(slices);
    auto readSlice = [&](qsizetype index) {
        QList<Out>& part = parts[index];
        const qsizetype end = std::min(count, (index + 1) * slice);
        part.reserve(end - index * slice);
        for (qsizetype i = index * slice; i < end; ++i) {
            auto value = read(array.at(i));
            if (!value) {
                errors[index] = std::move(value.error());
                return;
            }
            part.append(std::move(*value));
        }
    };
    std::vector<qsizetype> indices(slices);
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    if (slices > 1 && QThread::idealThreadCount() > 1)
        QtConcurrent::blockingMap(workerPool(), indices, readSlice);
    else
        std::for_each(indices.begin(), indices.end(), readSlice);

    ReadPrefix<Out, Error> result;
    result.values.reserve(count);
    for (qsizetype index = 0; index < slices; ++index) {
        result.values.append(std::move(parts[index]));
        if (errors[index]) {
            result.error = std::move(errors[index]);
            break;
        }
    }
    return result;
}

// Reads every element of a reply's array into a list, in array order; the
// error of the first element that fails (in array order) fails the whole read.
template <typename Out, typename Read>
std::expected<QList<Out>, QString> readEach(const QJsonArray& array, Read read)
{
    auto prefix = readUntilFailure<Out>(array, [&read](const QJsonValue& value) { return read(value.toObject()); });
    if (prefix.error)
        return std::unexpected(*prefix.error);
    return std::move(prefix.values);
}

}  // namespace PlatformJson

#include <QThreadPool>

namespace PlatformJson {

// Frees a large reply's tree on the worker pool instead of the calling (GUI)
// thread. Pass every reference to the tree, so the last one drops there.
template <typename... Parts>
void releaseOffThread(Parts&&... parts)
{
    workerPool()->start([... held = std::move(parts)]() mutable { ((held = {}), ...); });
}

}  // namespace PlatformJson
