/*
 * Gathers the servers of each instance from two sources, the game's servers.dat and the
 * extraServers list, into flat entries tagged with the instance id. Each source has a parser that
 * keeps only addresses passing isValidServerAddress, and a reader that puts a FileParseCache in
 * front of it, so the check belongs to parsing and not to each collection. The readers append to
 * one output list in turn, which fixes the order.
 */
#include "features/ServerCollection.h"

#include "core/FileParseCache.h"
#include "core/FileSystem.h"
#include "instances/BaseInstance.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "libraries/nbt/nbt_tags.h"
#include "features/ServerAddressCheck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <exception>

namespace Quorvale::Features {

namespace {

constexpr qint64 kMaxServersFile = 4194303;
// Parsed server lists are small beside the files' NBT.
constexpr qsizetype kCachedListsBudget = qsizetype(16) << 20;

// One saved server as read from a file, before the instance is known.
struct SavedServer {
    QString name;
    QString address;
};

QList<SavedServer> parseServersDat(const QString& path)
{
    QList<SavedServer> servers;
    QFile file(path);
    // A file that cannot be opened or is too large counts as having no servers; the size is tested
    // before anything is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxServersFile)
        return servers;
    const QByteArray bytes = FS::readAtMost(file, kMaxServersFile);
    if (bytes.size() > kMaxServersFile)
        return servers;
    try {
        nbt::io::memory_istream is(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        auto [name, root] = nbt::io::readCompound(is, nbt::endian::big);
        const auto& list = root->valueAt("servers").get().as<nbt::tag_list>();
        // The try block spans the whole loop: an exception in the third of five entries ends the
        // reading, and the first two stay if their addresses passed.
        for (const nbt::value& element : list) {
            const auto& server = element.get().as<nbt::tag_compound>();
            const QString ip = QString::fromStdString(server.valueAt("ip").asString());
            const QString serverName = QString::fromStdString(server.valueAt("name").asString());
            if (isValidServerAddress(ip))
                servers.append({ serverName, ip });
        }
    } catch (const std::exception&) {
        // What was read before the fault stays.
    }
    return servers;
}

// Every refill reads every instance's list; the game rewrites it rarely.
void readServersDat(const QString& path, const QString& instanceId, QList<ServerEntry>& out)
{
    // Static, so parsed lists outlive the call and serve later collections. The instance id is not
    // part of what is cached; it is added to each entry on the way out.
    static FileParseCache<QList<SavedServer>> lists(kCachedListsBudget);
    for (const SavedServer& server : lists.value(path, parseServersDat))
        out.append({ server.name, server.address, instanceId });
}

// The extra servers that pass the address check, kept per store file: the
// check is a regular expression, too dear to run on every refill.
QList<SavedServer> parseExtraServers(const QString& instanceRoot)
{
    QList<SavedServer> servers;
    // Qt's JSON conversions turn a missing value or a wrong type into an empty one: no array means
    // no iterations, and an element that is no object has an empty address, which the check
    // refuses.
    const QJsonArray extra = FeatureStore::readCached(instanceRoot).value(QLatin1String("extraServers")).toArray();
    for (const QJsonValue& element : extra) {
        const QJsonObject server = element.toObject();
        const QString address = server.value(QLatin1String("address")).toString();
        if (isValidServerAddress(address))
            servers.append({ server.value(QLatin1String("name")).toString(), address });
    }
    return servers;
}

void readExtraServers(const QString& instanceRoot, const QString& instanceId, QList<ServerEntry>& out)
{
    static FileParseCache<QList<SavedServer>> lists(kCachedListsBudget);
    // The cache is keyed by the store file's path, but the parser works from the instance root,
    // hence a lambda that ignores its argument.
    const QList<SavedServer> servers =
        lists.value(FeatureStore::filePath(instanceRoot), [&instanceRoot](const QString&) { return parseExtraServers(instanceRoot); });
    for (const SavedServer& server : servers)
        out.append({ server.name, server.address, instanceId });
}

}  // namespace

// Appends without clearing out and without merging: an address present in both sources gives two
// entries.
void collectInstanceServers(const QString& gameRoot, const QString& instanceRoot, const QString& instanceId, QList<ServerEntry>& out)
{
    readServersDat(gameRoot + QStringLiteral("/servers.dat"), instanceId, out);
    readExtraServers(instanceRoot, instanceId, out);
}

// Without an instance list the result is empty, and null rows are skipped.
QList<ServerEntry> collectServers()
{
    QList<ServerEntry> result;
    InstanceList* list = InstanceServices::get()->instanceList();
    if (!list)
        return result;
    for (int row = 0; row < list->count(); ++row) {
        BaseInstance* instance = list->at(row);
        if (instance)
            collectInstanceServers(instance->gameRoot(), instance->instanceRoot(), instance->id(), result);
    }
    return result;
}

}  // namespace Quorvale::Features
