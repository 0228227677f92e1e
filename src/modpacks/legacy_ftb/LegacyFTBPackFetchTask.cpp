/*
 * Downloads the legacy FTB pack lists as XML and turns their modpack elements into Modpack values.
 * fetch runs one job for the public and third party lists and reports on both together, while
 * fetchPrivate runs a separate job per code and reports per pack or per code. Both routes parse
 * through parsePackList, which leaves its output untouched on an error. The results of fetch
 * gather in publicPacks and thirdPartyPacks, which the next fetch clears before it starts.
 */
#include "modpacks/legacy_ftb/LegacyFTBPackFetchTask.h"

#include "buildconfig/BuildConfig.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QCoreApplication>
#include <QDebug>
#include <QXmlStreamReader>

namespace LegacyFTB {

namespace {

// The initializer runs once at program start. Registering the types under their full names lets
// queued connections find them for the signals that carry packs.
const int registered = [] {
    qRegisterMetaType<LegacyFTB::Modpack>("LegacyFTB::Modpack");
    qRegisterMetaType<LegacyFTB::ModpackList>("LegacyFTB::ModpackList");
    return 0;
}();

}  // namespace

PackFetchTask::PackFetchTask(QNetworkAccessManager* network) : m_network(network)
{
    Q_UNUSED(registered);
}

PackFetchTask::~PackFetchTask() = default;

void PackFetchTask::fetch()
{
    publicPacks.clear();
    thirdPartyPacks.clear();

    // fileDownloadFinished drops this pointer while the job is still emitting succeeded. With
    // deleteLater the job outlives its own signal; a plain delete would destroy the sender in the
    // middle of the emission.
    jobPtr = std::shared_ptr<NetJob>(new NetJob(QStringLiteral("LegacyFTB::ModpackFetch"), m_network),
                                     [](NetJob* job) { job->deleteLater(); });

    const QUrl publicPacksUrl(BuildConfig.legacyFtbBaseUrl() + QStringLiteral("static/modpacks.xml"));
    qDebug() << "Downloading public version info from" << publicPacksUrl.toString();
    auto [publicRequest, publicBody] = Net::Request::makeByteArray(
        publicPacksUrl, Net::Request::NoOptions, { Net::BodyKind::Index, tr("The list of FTB packs") });
    jobPtr->addNetAction(publicRequest);

    const QUrl thirdPartyUrl(BuildConfig.legacyFtbBaseUrl() + QStringLiteral("static/thirdparty.xml"));
    qDebug() << "Downloading thirdparty version info from" << thirdPartyUrl.toString();
    auto [thirdPartyRequest, thirdPartyBody] = Net::Request::makeByteArray(
        thirdPartyUrl, Net::Request::NoOptions, { Net::BodyKind::Index, tr("The list of third-party FTB packs") });
    jobPtr->addNetAction(thirdPartyRequest);

    NetJob* job = jobPtr.get();
    connect(job, &Task::succeeded, this,
            [this, publicBody, thirdPartyBody] { fileDownloadFinished(publicBody, thirdPartyBody); });
    connect(job, &Task::failed, this, &PackFetchTask::fileDownloadFailed);
    connect(job, &Task::aborted, this, &PackFetchTask::fileDownloadAborted);
    job->start();
}

void PackFetchTask::fetchPrivate(const QStringList& codes)
{
    const QString base = BuildConfig.legacyFtbBaseUrl() + QStringLiteral("static/%1.xml");
    // One job per code keeps the codes independent: a wrong one fails by itself and the others
    // still deliver. An empty list starts nothing.
    for (const QString& code : codes) {
        auto* job = new NetJob(QStringLiteral("Fetching private pack"), m_network);
        auto [request, body] = Net::Request::makeByteArray(
            QUrl(base.arg(code)), Net::Request::NoOptions, { Net::BodyKind::Index, tr("The list of private FTB packs") });
        job->addNetAction(request);
        // A wrong code is answered at once; the user typed it.
        job->setAskRetry(false);
        // The job goes when it ends, also when this task has gone before it.
        connect(job, &Task::finished, job, &QObject::deleteLater);
        connect(job, &Task::succeeded, this, [this, body, code] {
            ModpackList packs;
            parsePackList(*body, PackSource::Private, packs);
            for (Modpack& pack : packs) {
                // parsePackList does not fill packCode, so the code that led to the list is noted
                // here, before the pack is handed out.
                pack.packCode = code;
                emit privateFileDownloadFinished(pack);
            }
        });
        connect(job, &Task::failed, this,
                [this, code](QString reason) { emit privateFileDownloadFailed(reason, code); });
        connect(job, &Task::aborted, this, &PackFetchTask::aborted);
        job->start();
    }
}

void PackFetchTask::fileDownloadFinished(QByteArray* publicResponse, QByteArray* thirdPartyResponse)
{
    // Both lists are parsed even when the first fails, so that the message can name each failed
    // list. One bad list is enough for failed to be emitted instead of finished.
    QStringList failedLists;
    if (!parsePackList(*publicResponse, PackSource::Public, publicPacks))
        failedLists.append(tr("Public Packs"));
    if (!parsePackList(*thirdPartyResponse, PackSource::ThirdParty, thirdPartyPacks))
        failedLists.append(tr("Third Party Packs"));
    // Released after both bodies have been parsed; they are not touched again below.
    jobPtr.reset();

    if (!failedLists.isEmpty()) {
        emit failed(tr("Failed to download some pack lists: %1").arg(failedLists.join(QStringLiteral("\n- "))));
        return;
    }
    emit finished(publicPacks, thirdPartyPacks);
}

void PackFetchTask::fileDownloadFailed(QString reason)
{
    qWarning() << "Fetching FTBPacks failed:" << reason;
    emit failed(reason);
}

void PackFetchTask::fileDownloadAborted()
{
    emit aborted();
}

bool PackFetchTask::parsePackList(const QByteArray& data, PackSource source, ModpackList& out)
{
    ModpackList read;
    QXmlStreamReader xml(data);
    // Without namespace processing a prefix that was never declared is no error, and the list can
    // still be read.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        // readNext stands first in the condition because it moves the reader on in each round,
        // also in those that end in continue. Elements named modpack count at any depth.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("modpack"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // A missing attribute gives an empty string, not an error.
        const auto value = [&attributes](const char* key) { return attributes.value(QLatin1String(key)).toString(); };

        Modpack pack;
        pack.name = value("name");
        pack.version = value("version");
        pack.mcVersion = value("mcVersion");
        pack.description = value("description");
        pack.mods = value("mods");
        pack.logo = value("logo");

        // "1.0;;1.2" becomes "1.0" and "1.2" with hadEmptyVersions set. An absent attribute splits
        // into a single empty string, so it sets the flag as well and leaves the list empty.
        pack.oldVersions = value("oldVersions").split(QLatin1Char(';'));
        if (pack.oldVersions.removeAll(QString()) > 0) {
            pack.hadEmptyVersions = true;
            qWarning() << "Removed some empty versions from" << pack.name;
        }
        // After this step oldVersions is empty only for a pack marked broken. A pack with version
        // "2.1" and no old versions gets the list "2.1".
        if (pack.oldVersions.isEmpty()) {
            if (!pack.version.isEmpty()) {
                pack.oldVersions.append(pack.version);
                qWarning() << "Added current version to oldVersions because oldVersions was empty! (" + pack.name + ")";
            } else {
                pack.broken = true;
                qWarning() << "Broken pack:" << pack.name << " => No valid version!";
            }
        }

        pack.author = value("author");
        pack.dir = value("dir");
        pack.url = value("url");
        pack.source = source;
        read.append(pack);
    }
    // A syntax error ends the loop like the end of the data does, so it has to be told apart here.
    // The packs read until then stay in the local list and are dropped with it.
    if (xml.hasError()) {
        qWarning() << QStringLiteral("Failed to fetch modpack data: %1 %2:%3!")
                          .arg(xml.errorString())
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber());
        return false;
    }
    out.append(read);
    return true;
}

}  // namespace LegacyFTB
