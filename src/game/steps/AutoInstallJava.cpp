/*
 * Finds a Java that fits the instance's profile and writes its path into the instance's settings.
 * The sources are tried in order: an override that still exists, a path pinned for a compatible
 * major, then either the installed Javas or, when downloading is on, a runtime in the program's
 * Java folder, fetched if absent. The download path is asynchronous: the package's version list
 * loads first, then loadNextJavaMajor() and installRuntime() call each other until a major yields
 * a runtime or none are left. Finding nothing ends the step as succeeded with a warning, so the
 * launch goes on with the default Java, whereas a failed download fails the step.
 */
#include "game/steps/AutoInstallJava.h"

#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/InstanceServices.h"
#include "javainstall/ArchiveDownloadTask.h"
#include "javainstall/JavaEnvironment.h"
#include "javainstall/JavaInstall.h"
#include "javainstall/JavaInstallList.h"
#include "javainstall/JavaUtils.h"
#include "javainstall/ManifestDownloadTask.h"
#include "meta/LaunchProfile.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/MetaVersion.h"
#include "meta/MetaVersionList.h"
#include "meta/VersionFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {

const QString javaPackage = QStringLiteral("net.minecraft.java");

// Used for the log messages; runtimes are matched against m_supportedOS instead.
QString systemName()
{
    return QStringLiteral("linux");
}

std::shared_ptr<LaunchProfile> profileOf(MinecraftInstance* instance)
{
    return instance->getPackProfile()->getProfile();
}

}  // namespace

// The cast is unchecked, so this step must be created for a launch whose instance is a
// MinecraftInstance. The platform name is worked out once here and later compared with the
// runtimes' own.
AutoInstallJava::AutoInstallJava(LaunchTask* parent)
    : LaunchStep(parent),
      m_instance(static_cast<MinecraftInstance*>(parent->instance())),
      m_supportedOS(runtimePlatform(QSysInfo::currentCpuArchitecture()))
{}

// Two CPU names get a short form, and any other is passed through: "x86_64" gives "linux-x64",
// while "arm64" gives "linux-arm64".
QString AutoInstallJava::runtimePlatform(const QString& arch)
{
    if (arch == QLatin1String("x86_64"))
        return QStringLiteral("linux-x64");
    if (arch == QLatin1String("i386"))
        return QStringLiteral("linux-x86");
    return QStringLiteral("linux-") + arch;
}

// Depends on the subtask of the moment, so the answer changes as the step moves from one load or
// download to the next.
bool AutoInstallJava::canAbort() const
{
    return m_currentTask && m_currentTask->canAbort();
}

bool AutoInstallJava::abort()
{
    if (m_currentTask && m_currentTask->canAbort()) {
        const bool answer = m_currentTask->abort();
        // follow() does not connect the subtask's aborted signal, so the step reports its own end
        // here.
        emitAborted();
        return answer;
    }
    return Task::abort();
}

QString AutoInstallJava::javaFolder() const
{
    return QDir(JavaEnvironment::get()->javaDir()).absolutePath();
}

// Makes the task the one that abort() reaches and mirrors its progress and texts. How the task
// ends is connected by each caller, since success means something different at each stage.
void AutoInstallJava::follow(const Task::Ptr& task)
{
    m_currentTask = task;
    connect(task.get(), &Task::progress, this, &Task::setProgress);
    connect(task.get(), &Task::stepProgress, this, &AutoInstallJava::propagateStepProgress);
    connect(task.get(), &Task::status, this, &Task::setStatus);
    connect(task.get(), &Task::details, this, &Task::setDetails);
}

// Ends the step with a found Java. The override it stores is what executeTask() looks at first, so
// the next launch finishes early for as long as that file exists.
void AutoInstallJava::applyJavaPath(const QString& path)
{
    const auto settings = m_instance->settings();
    settings->set("OverrideJavaLocation", true);
    settings->set("JavaPath", path);
    settings->set("AutomaticJava", true);
    emit logLine(tr("Compatible Java found at: %1.").arg(path), MessageLevel::Launcher);
    emitSucceeded();
}

// Reached after a download and also when the runtime was there already. The path is built from the
// profile's runtime name, for example "<java folder>/<name>/bin/java", and is checked on disk
// before it is stored, so a download that left no binary there ends in the warning below.
void AutoInstallJava::applyDownloadedJava()
{
    const auto profile = profileOf(m_instance);
    const QString javaName = profile ? profile->getCompatibleJavaName() : QString();
    const QString binary = FS::combinePath(FS::combinePath(javaFolder(), javaName), QStringLiteral("bin/java"));
    if (Java::RuntimeDownloadTask::isPlainRuntimeName(javaName) && QFileInfo::exists(binary)) {
        applyJavaPath(binary);
        return;
    }
    emit logLine(tr("No compatible Java version was found (the binary file does not exist). Using the default one."), MessageLevel::Warning);
    emitSucceeded();
}

void AutoInstallJava::executeTask()
{
    SettingsObject* global = InstanceServices::get()->settings();
    if (!global || !global->get("AutomaticJavaSwitch").toBool()) {
        emitSucceeded();
        return;
    }
    const auto settings = m_instance->settings();
    // An override whose file has gone does not count, and the search goes on and may replace it.
    if (settings->get("OverrideJavaLocation").toBool() && QFileInfo::exists(settings->get("JavaPath").toString())) {
        emitSucceeded();
        return;
    }
    const auto profile = profileOf(m_instance);
    const QList<qint32> majors = profile ? profile->getCompatibleJavaMajors() : QList<qint32>();
    // Majors are tried in the profile's order and the first pinned path that resolves wins. A
    // major without a pin is passed over silently; a pin that does not resolve is logged and the
    // next major is tried.
    for (const qint32 major : majors) {
        const QString pinned = JavaUtils::getPinnedJavaPath(unsigned(major));
        if (pinned.isEmpty())
            continue;
        const QString resolved = FS::resolveExecutable(pinned);
        if (!resolved.isEmpty()) {
            applyJavaPath(resolved);
            return;
        }
        emit logLine(tr("The Java %1 path pinned in the settings does not exist: %2").arg(major).arg(pinned), MessageLevel::Warning);
    }

    // With downloading off, the Javas found on this system are the last resort.
    if (!global->get("AutomaticJavaDownload").toBool()) {
        JavaInstallList* list = LaunchStepServices::get()->javaInstallList();
        if (!list) {
            emit logLine(tr("No compatible Java version was found. Using the default one."), MessageLevel::Warning);
            emitSucceeded();
            return;
        }
        Task::Ptr detection = list->getLoadTask();
        follow(detection);
        // Connected to finished, not succeeded, so the list is searched even when detection
        // failed, with whatever it holds.
        connect(detection.get(), &Task::finished, this, [this, list] { searchInstalled(list); });
        emit progressReportingRequest();
        return;
    }

    if (m_supportedOS.isEmpty()) {
        emit logLine(tr("Your system (%1-%2) is not compatible with automatic Java installation. Using the default Java path.")
                         .arg(systemName(), QSysInfo::currentCpuArchitecture()),
                     MessageLevel::Warning);
        emitSucceeded();
        return;
    }
    const QString javaName = profile ? profile->getCompatibleJavaName() : QString();
    // A name that is no plain folder name is never joined to the Java folder.
    if (javaName.isEmpty() || !Java::RuntimeDownloadTask::isPlainRuntimeName(javaName)) {
        emit logLine(tr("Your meta information is out of date or doesn't have the information necessary to determine what installation "
                        "of Java should be used. Using the default Java path."),
                     MessageLevel::Warning);
        emitSucceeded();
        return;
    }
    // A runtime from an earlier launch is used without touching the network.
    if (QFileInfo::exists(FS::combinePath(FS::combinePath(javaFolder(), javaName), QStringLiteral("bin/java")))) {
        applyDownloadedJava();
        return;
    }
    Meta::Index* index = Meta::MetaEnvironment::get()->metadataIndex();
    if (!index) {
        emitFailed(tr("No metadata index is available to find a Java runtime."));
        return;
    }
    // The package's version list has to be loaded before loadNextJavaMajor() can ask it for single
    // versions.
    Task::Ptr load = index->get(javaPackage)->getLoadTask();
    follow(load);
    connect(load.get(), &Task::succeeded, this, &AutoInstallJava::loadNextJavaMajor);
    connect(load.get(), &Task::failed, this, [this](const QString& reason) { failDownload(reason); });
    // The load task may already be running for someone else, in which case this step just listens
    // to it.
    if (!load->isRunning())
        load->start();
    emit progressReportingRequest();
}

void AutoInstallJava::failDownload(const QString& reason)
{
    // The reason alone names a file, not what was being fetched; the log keeps
    // it as its final error line for the recovery window.
    const QString failure = tr("The Java download failed: %1").arg(reason);
    emit logLine(failure, MessageLevel::Error);
    emitFailed(failure);
}

// Takes the first row whose major version is among the compatible ones, so the list's order
// decides between several matches, not the order of the majors.
void AutoInstallJava::searchInstalled(JavaInstallList* list)
{
    // Detection can also finish after the step was aborted; nothing may be stored or emitted then.
    if (!isRunning())
        return;
    const auto profile = profileOf(m_instance);
    const QList<qint32> majors = profile ? profile->getCompatibleJavaMajors() : QList<qint32>();
    for (int row = 0; row < list->count(); ++row) {
        const auto java = std::dynamic_pointer_cast<JavaInstall>(list->at(row));
        if (!java || !majors.contains(java->id.major()))
            continue;
        // Worth a note in the log, but the 32-bit Java is still used.
        if (!java->is_64bit)
            emit logLine(tr("The automatic Java mechanism detected a 32-bit installation of Java."), MessageLevel::Launcher);
        applyJavaPath(java->path);
        return;
    }
    emit logLine(tr("No compatible Java version was found. Using the default one."), MessageLevel::Warning);
    emitSucceeded();
}

// Tries one major per call, and m_majorIndex carries the position between calls. With majors 17
// and 21, a failed or unsuitable 17 leads to a second call that tries 21, and a third finds the
// index at 2 and gives up.
void AutoInstallJava::loadNextJavaMajor()
{
    if (!isRunning())
        return;
    const auto profile = profileOf(m_instance);
    const QList<qint32> majors = profile ? profile->getCompatibleJavaMajors() : QList<qint32>();
    const QString javaName = profile ? profile->getCompatibleJavaName() : QString();
    if (m_majorIndex >= majors.size()) {
        // Runtime information that could not be fetched is a failed download,
        // not a missing runtime: the launch says so instead of going on.
        if (!m_versionFailure.isEmpty()) {
            failDownload(m_versionFailure);
            return;
        }
        emit logLine(tr("No versions of Java were found for your operating system: %1-%2").arg(systemName(), QSysInfo::currentCpuArchitecture()),
                     MessageLevel::Warning);
        emit logLine(tr("No compatible version of Java was found. Using the default one."), MessageLevel::Warning);
        emitSucceeded();
        return;
    }
    // The index moves on before anything is loaded, so whatever calls this again gets the next
    // major and never repeats one.
    const qint32 major = majors.at(m_majorIndex++);
    Meta::Index* index = Meta::MetaEnvironment::get()->metadataIndex();
    // Versions of the package are named after the major, such as "java17" for 17.
    auto version = index->get(javaPackage)->getVersion(QStringLiteral("java%1").arg(major));
    // Data already in memory goes straight to the install, without a load.
    if (version->isLoaded() && version->data()) {
        installRuntime(version, javaName);
        return;
    }
    Task::Ptr load = index->loadVersion(javaPackage, version->descriptor());
    follow(load);
    // The version is captured by value, which keeps it alive until the load ends.
    connect(load.get(), &Task::succeeded, this, [this, version, javaName] { installRuntime(version, javaName); });
    connect(load.get(), &Task::failed, this, [this, major](const QString& reason) {
        const QString failure = tr("Could not download the Java %1 runtime information: %2").arg(major).arg(reason);
        emit logLine(failure, MessageLevel::Warning);
        // Only the first failure is kept. It is reported if the remaining majors bring nothing
        // either, and is of no consequence once one of them installs.
        if (m_versionFailure.isEmpty())
            m_versionFailure = failure;
        loadNextJavaMajor();
    });
    if (!load->isRunning())
        load->start();
}

// Looks in one major's data for a runtime that matches both this platform and the profile's name,
// then downloads it. If there is none, or the entry cannot be verified, control goes back to
// loadNextJavaMajor() for the next major.
void AutoInstallJava::installRuntime(const std::shared_ptr<Meta::Version>& version, const QString& javaName)
{
    if (!isRunning())
        return;
    const auto data = version->data();
    Java::Metadata::Ptr chosen;
    if (data) {
        for (const auto& runtime : data->runtimes) {
            if (runtime->runtimeOS == m_supportedOS && runtime->name == javaName) {
                chosen = runtime;
                break;
            }
        }
    }
    // An entry whose name is no plain folder name, or that cannot be checked, is not installed.
    if (!chosen || !Java::RuntimeDownloadTask::isPlainRuntimeName(chosen->name) || chosen->checksumHash.isEmpty() ||
        !Java::RuntimeDownloadTask::checksumAlgorithm(chosen->checksumType)) {
        loadNextJavaMajor();
        return;
    }
    // chosen->name equals the profile's runtime name here, so this is the same folder in which
    // applyDownloadedJava() later looks for bin/java.
    const QString target = FS::combinePath(javaFolder(), chosen->name);
    Task::Ptr download;
    const QUrl url(chosen->url, QUrl::TolerantMode);
    // Both kinds of download get the same target and checksum; they differ in whether the URL
    // leads to a manifest or to an archive.
    switch (chosen->downloadType) {
        case Java::DownloadType::Manifest:
            download = Task::Ptr(new Java::ManifestDownloadTask(url, target, chosen->checksumType, chosen->checksumHash));
            break;
        case Java::DownloadType::Archive:
            download = Task::Ptr(new Java::ArchiveDownloadTask(url, target, chosen->checksumType, chosen->checksumHash));
            break;
        default:
            FS::deletePath(target);
            emitFailed(tr("Could not determine Java download type!"));
            return;
    }
    follow(download);
    // A half-written folder is removed, because a bin/java left in it would be taken for a
    // finished runtime at the next launch.
    connect(download.get(), &Task::failed, this, [this, target](const QString& reason) {
        FS::deletePath(target);
        failDownload(reason);
    });
    // Only cleans up, for the same reason; abort() itself ends the step.
    connect(download.get(), &Task::aborted, this, [target] { FS::deletePath(target); });
    connect(download.get(), &Task::succeeded, this, &AutoInstallJava::applyDownloadedJava);
    download->start();
}
