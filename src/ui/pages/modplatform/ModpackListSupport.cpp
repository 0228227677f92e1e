/*
 * Shortens descriptions for tool tips and fetches logos through the download cache. The path
 * lookup and the download resolve the same entry, "logos/<name>" under the base, so the path given
 * by one is the file the other fills. A download reports through two callbacks tied to a context
 * object, which also becomes the job's parent.
 */
#include "ui/pages/modplatform/ModpackListSupport.h"

#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QObject>
#include <QUrl>

namespace ModpackListSupport {

QString shortToolTip(const QString& description, bool blankInRest)
{
    if (description.size() <= 100)
        return description;
    const QString first = description.left(97);
    QString rest = first;
    const int br = rest.lastIndexOf(QStringLiteral("<br>"));
    if (br >= 0)
        rest = rest.left(br);
    if (blankInRest) {
        const int blank = rest.lastIndexOf(QLatin1Char(' '));
        if (blank >= 0)
            rest = rest.left(blank);
    } else {
        // The blank is sought in the uncut 97 characters. With "<br>" at 60 and the last blank at
        // 90, the 60 characters stay whole, while the other branch would cut again at the last
        // blank before 60.
        const int blank = first.lastIndexOf(QLatin1Char(' '));
        if (blank >= 0 && blank < rest.size())
            rest = rest.left(blank);
    }
    return rest + QStringLiteral("...");
}

QString logoPath(Net::Environment* net, const QString& base, const QString& logoName)
{
    auto* cache = net->metacache();
    if (!cache)
        return {};
    return cache->resolveEntry(base, QStringLiteral("logos/%1").arg(logoName))->getFullPath();
}

bool downloadLogo(Net::Environment* net, const QString& base, const QString& logoName, const QString& url, const QString& jobName,
                  QObject* context, std::function<void(const QString& path)> loaded, std::function<void()> failed)
{
    // Returns before a job exists, so neither callback will run and the caller has to act on the
    // false.
    auto* cache = net->metacache();
    if (!cache)
        return false;
    auto entry = cache->resolveEntry(base, QStringLiteral("logos/%1").arg(logoName));
    // Owned by the model too: a download still running when it goes goes with it.
    auto* job = new NetJob(jobName, net->network());
    job->setParent(context);
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeCached(QUrl(url), entry, Net::Request::ApiHeaders));
    const QString path = entry->getFullPath();
    QObject::connect(job, &Task::succeeded, context, [path, loaded] { loaded(path); });
    QObject::connect(job, &Task::failed, context, [failed] { failed(); });
    // The job removes itself once it ends, its model gone or not.
    QObject::connect(job, &Task::finished, job, [job] { job->deleteLater(); });
    // Started last, so that even an outcome reported at once finds its handlers connected.
    job->start();
    return true;
}

}  // namespace ModpackListSupport
