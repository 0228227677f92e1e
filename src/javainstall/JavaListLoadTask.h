#pragma once

#include "tasks/Task.h"
#include "javainstall/JavaChecker.h"
#include "meta/BaseVersion.h"

#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QStringList>

class JavaInstallList;

// One detection run: finds the java binaries in the known places, probes each
// distinct one (a bounded number at a time) and hands the working ones to the
// list, newest first.
class JavaListLoadTask : public Task {
    Q_OBJECT
public:
    struct Candidate {
        // The path the list shows.
        QString path;
        // The file it leads to; each is probed once.
        QString canonical;
    };

    struct Places {
        bool onlyManaged = false;
        // Folder of downloaded runtimes, one subfolder each.
        QString managedFolder;
        // Folders whose subfolders are JDK homes.
        QStringList systemFolders;
        // What PATH finds for "java", $JAVA_HOME and the QUORVALELAUNCHER_JAVA_PATHS entries.
        QString pathJava;
        QString javaHome;
        QStringList extraPaths;
    };

    JavaListLoadTask(JavaInstallList* list, bool onlyManaged);
    ~JavaListLoadTask() override;

    bool canAbort() const override { return true; }
    bool abort() override;

    // How many probes run at once.
    static int probeLimit();

    // The places of this machine and program, read now.
    static Places currentPlaces(bool onlyManaged);
    // Existing executable java binaries in those places, each canonical file once.
    static QList<Candidate> findCandidates(const Places& places);

protected:
    void executeTask() override;

private:
    void probe(QList<Candidate> candidates);
    void startNextProbes();
    void probeFinished(JavaChecker* checker, const JavaChecker::Result& result);
    void finish();

    QPointer<JavaInstallList> m_list;
    bool m_onlyManaged = false;
    QFutureWatcher<QList<Candidate>> m_watcher;
    QList<Candidate> m_candidates;
    qsizetype m_next = 0;
    qsizetype m_done = 0;
    QList<JavaChecker*> m_running;
    QList<BaseVersion::Ptr> m_found;
};
