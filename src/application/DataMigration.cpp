#include "application/DataMigration.h"

#include "application/DataMigrationTask.h"
#include "application/StartupQuestion.h"
#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

namespace DataMigration {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Application", text);
}

void setDoNotMigrate(const QString& markerPath)
{
    QFile marker(markerPath);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "setDoNotMigrate failed; Failed to open file" << marker.fileName() << "for writing:"
                   << marker.errorString();
        return;
    }
    marker.close();
}

}  // namespace

PathFilter migrationFilter(const QString& oldConfigFileName)
{
    return Filters::any({
        Filters::equals(oldConfigFileName),
        Filters::equals(BuildConfig.configFileName),
        Filters::startsWith(QStringLiteral("logs/")),
        Filters::equals(QStringLiteral("accounts.json")),
        Filters::startsWith(QStringLiteral("accounts/")),
        Filters::startsWith(QStringLiteral("assets/")),
        Filters::startsWith(QStringLiteral("icons/")),
        Filters::startsWith(QStringLiteral("instances/")),
        Filters::startsWith(QStringLiteral("libraries/")),
        Filters::startsWith(QStringLiteral("mods/")),
        Filters::startsWith(QStringLiteral("themes/")),
    });
}

Offer offerDataMigration(const QString& currentData, const QString& oldData, const QString& oldName,
                         const QString& oldConfigFileName)
{
    const QString markerPath = FS::combinePath(currentData, oldName + QStringLiteral("_nomigrate.txt"));
    const bool oldConfigExists = QFileInfo::exists(FS::combinePath(oldData, oldConfigFileName)) ||
                                 QFileInfo::exists(FS::combinePath(oldData, BuildConfig.configFileName));
    if (!oldConfigExists || QFileInfo::exists(markerPath)) {
        qDebug() << "<> No migration needed from" << oldName;
        return {};
    }

    const bool currentExists = QFileInfo::exists(FS::combinePath(currentData, BuildConfig.configFileName));

    QString message;
    if (currentExists) {
        message = tr("Old data from %1 was found, but you already have existing data for %2. Sadly you will need to "
                     "migrate yourself. Do you want to be reminded of the pending data migration next time you start "
                     "%2?")
                      .arg(oldName, BuildConfig.displayName);
    } else {
        message = tr("It looks like you used %1 before. Do you want to migrate your data to the new location of %2?")
                      .arg(oldName, BuildConfig.displayName);
        const QFileInfo firstLog(FS::combinePath(oldData, oldName + QStringLiteral("-0.log")));
        if (firstLog.exists()) {
            const QString lastModified = QLocale().toString(firstLog.lastModified(), QLocale::LongFormat);
            message = tr("It looks like you used %1 on %2 before. Do you want to migrate your data to the new "
                         "location of %3?")
                          .arg(oldName, lastModified, BuildConfig.displayName);
        }
    }

    // Asked at start-up, before anything else can act: what it answers
    // decides the data folder the rest of start-up reads.
    QMessageBox question(QMessageBox::Question, BuildConfig.displayName, message, QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::Yes);
    const int answer = askBeforeStartupGoesOn(question);
    if (answer != QMessageBox::Yes) {
        qDebug() << "<> Migration declined for" << oldName;
        setDoNotMigrate(markerPath);
        return { currentExists, nullptr };
    }
    if (currentExists) {
        qWarning() << "<> Migration was skipped, due to existing data";
        return { true, nullptr };
    }

    auto task = makeShared<DataMigrationTask>(oldData, currentData, migrationFilter(oldConfigFileName));
    // Bound to the task: nothing of it runs once the task is gone.
    QObject::connect(task.get(), &Task::succeeded, task.get(), [markerPath] {
        qDebug() << "<> Migration succeeded";
        setDoNotMigrate(markerPath);
    });
    QObject::connect(task.get(), &Task::failed, task.get(), [](const QString& reason) {
        // Shown from the task's end, without waiting on it.
        auto* box = new QMessageBox(QMessageBox::Critical, BuildConfig.displayName, tr("Migration failed! Reason: %1").arg(reason),
                                    QMessageBox::Ok);
        openNotice(box);
    });
    task->start();
    return { true, task };
}

}  // namespace DataMigration
