#include "FakeJavaEnvironment.h"
#include "MetaFixture.h"
#include "MetaTree.h"
#include "ModalAnswer.h"
#include "TestFiles.h"

#include "core/archives/ArchiveWriter.h"
#include "game/steps/AutoInstallJava.h"
#include "ui/java/InstallDialog.h"

#include <QCryptographicHash>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QTest>

// The Java download window against the metadata stand-in: the runtimes of this
// machine listed by vendor and major, one downloaded into the Java folder, and
// a runtime whose archive does not match its checksum refused with nothing left.
class InstallDialogTest : public QObject {
    Q_OBJECT

    static QByteArray runtimeZip(const QString& scratch)
    {
        const QString path = scratch + "/runtime.zip";
        VRKZip::ArchiveWriter zip(path);
        if (!zip.open() || !zip.addFile("bin/java", QByteArray("#!/bin/sh\necho java\n")) || !zip.addFile("release", QByteArray("JAVA_VERSION=\"21\"\n"))
            || !zip.close())
            return {};
        return TestFiles::read(path);
    }

    static void serve(MetaServiceFixture& meta, const QString& sha1)
    {
        const QString platform = AutoInstallJava::runtimePlatform(QSysInfo::currentCpuArchitecture());
        const auto runtime = [&](const QString& name, const QString& os) {
            return QJsonObject{ { "name", name },
                                { "vendor", "mojang" },
                                { "downloadType", "archive" },
                                { "packageType", "jre" },
                                { "runtimeOS", os },
                                { "releaseTime", "2025-01-01T00:00:00+00:00" },
                                { "url", meta.net.server.url("/runtime.zip").toString() },
                                { "checksum", QJsonObject{ { "type", "sha1" }, { "hash", sha1 } } },
                                { "version", QJsonObject{ { "major", 21 } } } };
        };
        MetaTree tree;
        tree.addVersion(QJsonObject{ { "formatVersion", 1 },
                                     { "uid", "net.minecraft.java" },
                                     { "version", "java21" },
                                     { "name", "Java" },
                                     { "releaseTime", "2025-01-01T00:00:00+00:00" },
                                     { "type", "release" },
                                     // Another machine's runtime is never offered.
                                     { "runtimes", QJsonArray{ runtime("java-runtime-delta", platform), runtime("other-os", "mac-os") } } });
        tree.serve(meta.net.server);
    }

private slots:
    void downloadsTheChosenRuntime_data()
    {
        QTest::addColumn<bool>("checksumMatches");
        QTest::newRow("checksum matches") << true;
        QTest::newRow("checksum differs") << false;
    }

    void downloadsTheChosenRuntime()
    {
        QFETCH(bool, checksumMatches);
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        FakeJavaEnvironment java;
        java.dir = meta.path() + "/java";
        JavaEnvironment::Scoped javaInstalled(&java);
        const QByteArray zip = runtimeZip(meta.path());
        QVERIFY(!zip.isEmpty());
        meta.net.server.setResponse("/runtime.zip", TestHttpServer::Response::ok(zip));
        serve(meta, checksumMatches ? QString(QCryptographicHash::hash(zip, QCryptographicHash::Sha1).toHex()) : QString(40, 'a'));

        Java::InstallDialog dialog("21", nullptr);
        dialog.show();
        auto* vendors = dialog.findChild<QTabWidget*>("vendorTabs");
        QTRY_COMPARE_WITH_TIMEOUT(vendors->count(), 1, 10000);
        QCOMPARE(vendors->tabText(0), QStringLiteral("mojang"));
        auto* majors = vendors->widget(0)->findChild<QListWidget*>("majorList");
        auto* runtimes = vendors->widget(0)->findChild<QListWidget*>("runtimeList");
        QCOMPARE(majors->count(), 1);
        QCOMPARE(majors->item(0)->text(), QStringLiteral("Java 21"));
        QCOMPARE(runtimes->count(), 1);
        QCOMPARE(runtimes->item(0)->text(), QStringLiteral("java-runtime-delta"));
        auto* download = dialog.findChild<QPushButton*>("downloadButton");
        QVERIFY(download->isEnabled());

        QString error;
        if (!checksumMatches) {
            answerNextModal<QMessageBox>(this, [&error](QMessageBox* box) {
                error = box->text();
                box->accept();
            });
        }
        download->click();
        const QString installed = java.dir + "/java-runtime-delta";
        if (checksumMatches) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(TestFiles::read(installed + "/bin/java"), QByteArray("#!/bin/sh\necho java\n"));
        } else {
            QVERIFY2(error.startsWith("Java download failed: "), qPrintable(error));
            QVERIFY(dialog.isVisible());
            QVERIFY(!QFileInfo::exists(installed));
        }
    }
};

QTEST_MAIN(InstallDialogTest)
#include "InstallDialogTest.moc"
