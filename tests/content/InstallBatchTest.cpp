/*
 * Drops a set of freshly made jars on a folder model in a single call, then checks how often the
 * history file is written and what it holds. The data rows give the number of jars. The test makes
 * the jars outside the mods folder, counts writes of the store around the drop, waits for the
 * model and the worker pool, and compares the recorded names with the dropped ones.
 */
#include "ContentFixtures.h"

#include "content/ModFolderModel.h"
#include "core/WorkerPool.h"
#include "core/settings/INISettingsObject.h"
#include "instances/NullInstance.h"
#include "support/FileWriteCount.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <memory>

using Fixture::file;

// Many files installed into a content folder at once.
class InstallBatchTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_case = 0;

private slots:
    // Files dropped together are one batch: every one is in the history
    // after a single write of the store, none before the drop has returned.
    void installBatchWritesHistoryOnce_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("one file") << 1;
        QTest::newRow("forty files") << 40;
    }
    void installBatchWritesHistoryOnce()
    {
        QFETCH(int, files);
        // The raised counter gives each row its own root and source folder, batch1 with
        // batch-src1, then batch2 with batch-src2, inside the one temporary directory.
        const QString root = m_tmp.filePath(QStringLiteral("batch%1").arg(++m_case));
        const QString store = root + "/.quorvale/features.json";
        NullInstance instance(nullptr, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
        QDir().mkpath(root + "/mods");
        ModFolderModel model(QDir(root + "/mods"), &instance, false, false);
        QList<QUrl> urls;
        QStringList names;
        for (int n = 0; n < files; ++n) {
            const QString jar = m_tmp.filePath(QStringLiteral("batch-src%1/mod%2.jar").arg(m_case).arg(n));
            QDir().mkpath(QFileInfo(jar).path());
            const QString metadata = QStringLiteral(R"({"schemaVersion":1,"id":"m%1","depends":{"minecraft":"*"}})").arg(n);
            QVERIFY(Fixture::write(jar, {file("fabric.mod.json", metadata.toUtf8())}));
            urls << QUrl::fromLocalFile(jar);
            names << QFileInfo(jar).fileName();
        }
        FileWriteCount writes(store);
        QVERIFY(writes.watching());
        QMimeData mime;
        mime.setUrls(urls);
        QVERIFY(model.dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
        QCOMPARE(writes.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), files, 20000);
        // The row count says nothing about pool jobs still at work, so the pool has to be idle
        // before the writes are counted.
        QVERIFY(workerPool()->waitForDone(20000));
        QCOMPARE(writes.count(), 1);
        QStringList recorded;
        for (const QJsonValue& entry : QJsonDocument::fromJson(TestFiles::read(store)).object().value("modHistory").toArray()) {
            QCOMPARE(entry.toObject().value("action").toString(), QStringLiteral("Imported local file"));
            QVERIFY(!entry.toObject().value("time").toString().isEmpty());
            recorded << entry.toObject().value("file").toString();
        }
        // The order of history entries is not part of the check. Comparing whole sorted lists also
        // catches a file that is missing or recorded twice.
        recorded.sort();
        names.sort();
        QCOMPARE(recorded, names);
    }
};

QTEST_MAIN(InstallBatchTest)
#include "InstallBatchTest.moc"
