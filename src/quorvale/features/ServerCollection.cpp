/*
 * Gathers the servers known to the instances into one flat list, each entry tagged with its
 * instance's id. For an instance it reads the game's servers.dat first and then the extraServers
 * array of a JSON file, and both readers append to the same list. An address enters only if
 * isValidServerAddress accepts it, and one found in both files appears twice.
 */
#include "quorvale/features/ServerCollection.h"

#include "core/FileSystem.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "libraries/nbt/nbt_tags.h"
#include "quorvale/features/ServerAddressCheck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace Quorvale::Features {

namespace {

constexpr qint64 kMaxServersFile = 4194303;

void readServersDat(const QString& path, const QString& instanceId, QList<ServerEntry>& out)
{
    QFile file(path);
    // An oversized file is refused before its contents are loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxServersFile)
        return;
    const QByteArray bytes = FS::readAtMost(file, kMaxServersFile);
    // The size is tested again on the bytes in hand, because the file may grow between the first
    // check and the read.
    if (bytes.size() > kMaxServersFile)
        return;
    try {
        nbt::io::memory_istream is(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // NBT files of the Java game are big-endian.
        auto [name, root] = nbt::io::readCompound(is, nbt::endian::big);
        const auto& list = root->valueAt("servers").get().as<nbt::tag_list>();
        // A fault in one entry ends the whole loop, so the entries after it are not read.
        for (const nbt::value& element : list) {
            const auto& server = element.get().as<nbt::tag_compound>();
            const QString ip = QString::fromStdString(server.valueAt("ip").asString());
            const QString serverName = QString::fromStdString(server.valueAt("name").asString());
            if (isValidServerAddress(ip))
                out.append({ serverName, ip, instanceId });
        }
    } catch (const std::exception&) {
        // What was read before the fault stays.
    }
}

void readExtraServers(const QString& path, const QString& instanceId, QList<ServerEntry>& out)
{
    QFile file(path);
    // A missing file or broken JSON leaves root empty, which yields an empty array and so no
    // servers.
    QJsonObject root;
    if (file.open(QIODevice::ReadOnly))
        root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray extra = root.value(QLatin1String("extraServers")).toArray();
    for (const QJsonValue& element : extra) {
        const QJsonObject server = element.toObject();
        const QString address = server.value(QLatin1String("address")).toString();
        if (isValidServerAddress(address))
            out.append({ server.value(QLatin1String("name")).toString(), address, instanceId });
    }
}

}  // namespace

void collectInstanceServers(const QString& gameRoot, const QString& instanceRoot, const QString& instanceId, QList<ServerEntry>& out)
{
    readServersDat(gameRoot + QStringLiteral("/servers.dat"), instanceId, out);
    readExtraServers(instanceRoot + QStringLiteral("/.quorvale/features.json"), instanceId, out);
}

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
