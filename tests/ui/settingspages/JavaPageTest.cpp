/*
 * Tests the Java settings page against fake runtimes laid out in a temporary folder. init() writes
 * the runtimes, then installs settings services and a Java environment that lead the page to them;
 * each test builds its own page and waits until the list shows the three runtimes before acting on
 * it. Removal is checked twice, in the list and on disk, because files beside the chosen entry
 * must survive. The remaining tests cover the warning about memory arguments and a full round from
 * download to removal.
 */
#include "ui/pages/global/JavaPage.h"

#include "FakeJava.h"
#include "FakeJavaEnvironment.h"
#include "InstalledUiServices.h"
#include "JavaRuntimeFixture.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "core/settings/INISettingsObject.h"
#include "javainstall/JavaInstallList.h"
#include "ui/SettingsServices.h"
#include "ui/java/InstallDialog.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace javapagetest {
// Overrides just the settings lookup; other calls get the base class's own answers.
class FakeSettingsServices : public SettingsServices {
public:
    SettingsObject* settings = nullptr;
    SettingsObject* globalSettings() override { return settings; }
};
}  // namespace javapagetest

using namespace javapagetest;

class JavaPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Held by pointer, like the folder above, so each test and data row starts with a new object
    // on a new, empty folder.
    std::unique_ptr<INISettingsObject> m_settings;
    FakeSettingsServices m_services;
    FakeJavaEnvironment m_environment;
    // The guards come after the objects they install, so they are also destroyed before them.
    std::optional<SettingsServices::Scoped> m_servicesGuard;
    std::optional<JavaEnvironment::Scoped> m_environmentGuard;

    QString path(const QString& relative) const { return m_dir->filePath(relative); }

    // Selects the listed runtime whose java lies in the folder; false when none does.
    static bool select(JavaPage& page, const QString& folder)
    {
        auto* view = page.findChild<QAbstractItemView*>();
        if (!view || !view->model())
            return false;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            const QString java = index.data(JavaInstallList::PathRole).toString();
            // The slash ends the folder name, so java/jdk17 does not match java/jdk17-ea/bin/java.
            // The canonical path follows links, so java/linked finds the row listed under
            // outside/runtime. The folder has to exist, since a missing one has an empty canonical
            // path.
            if (java.startsWith(QFileInfo(folder).canonicalFilePath() + QLatin1Char('/'))) {
                view->setCurrentIndex(index);
                return true;
            }
        }
        return false;
    }

    static int rows(JavaPage& page)
    {
        auto* view = page.findChild<QAbstractItemView*>();
        // Gives -1 for a missing view or model, which keeps that case apart from a list that is
        // merely empty.
        return view && view->model() ? view->model()->rowCount() : -1;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<INISettingsObject>(path(QStringLiteral("launcher.cfg")));
        for (const char* key : { "JavaPath", "JvmArgs" })
            m_settings->registerSetting(QLatin1String(key), QString());
        // An empty JSON object, so no runtime is pinned at the start.
        m_settings->registerSetting(QStringLiteral("PinnedJavaPaths"), QStringLiteral("{}"));
        m_settings->registerSetting(QStringLiteral("MinMemAlloc"), 512);
        m_settings->registerSetting(QStringLiteral("MaxMemAlloc"), 1024);
        m_settings->registerSetting(QStringLiteral("PermGen"), 128);
        m_services.settings = m_settings.get();
        m_servicesGuard.emplace(&m_services);
        // The contents do not matter to these tests, as the runtimes are fakes too; the file just
        // has to be there.
        QVERIFY(TestFiles::write(path(QStringLiteral("jars/RuntimeProbe.jar")), "fake"));
        m_environment.jars = { path(QStringLiteral("jars")) };
        m_environment.dir = path(QStringLiteral("java"));
        m_environmentGuard.emplace(&m_environment);
        // Two runtimes in the managed folder and one outside it. The name jdk17 is a prefix of
        // jdk17-ea on purpose, to catch removal or selection by bare prefix.
        for (const char* runtime : { "java/jdk17/bin/java", "java/jdk17-ea/bin/java", "outside/runtime/bin/java" })
            QVERIFY(FakeJava::write(path(QLatin1String(runtime)), FakeJava::valid()));
        // The first argument is the target, the second the link. The outside runtime is thus
        // reached through java/linked and counts once, which makes the three rows the tests wait
        // for.
        QVERIFY(QFile::link(path(QStringLiteral("outside/runtime")), path(QStringLiteral("java/linked"))));
    }

    void cleanup()
    {
        // Ends both installations before the settings and the folder they lead to are destroyed.
        // The settings go before the folder that holds their file.
        m_environmentGuard.reset();
        m_servicesGuard.reset();
        m_settings.reset();
        m_dir.reset();
    }

    void removeNothingSelected()
    {
        JavaPage page(installedUiServices());
        // The list loads in the background, so the count is polled. Clearing the selection any
        // earlier could be undone when loading ends.
        QTRY_COMPARE(rows(page), 3);
        // The list picks a row of its own after loading: clear it.
        auto* view = page.findChild<QAbstractItemView*>();
        view->selectionModel()->clear();
        view->setCurrentIndex(QModelIndex());
        view->selectionModel()->clear();
        DialogAnswers answers;
        page.findChild<QPushButton*>(QStringLiteral("removeJavaButton"))->click();
        // A question would have opened by now: it opens in the click.
        QVERIFY(answers.seen.isEmpty());
    }

    // Saved arguments that hold a memory option are warned about without
    // waiting, over the window that opened the settings, so the warning
    // outlives the settings window closing after its pages applied.
    void appliedArgumentsWarnWithoutWaiting_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<bool>("warned");
        // One argument sets the heap size, which the page has settings of its own for; the other
        // only picks a garbage collector and must pass silently.
        QTest::newRow("memory option") << "-Xmx2G" << true;
        QTest::newRow("collector") << "-XX:+UseG1GC" << false;
    }
    void appliedArgumentsWarnWithoutWaiting()
    {
        QFETCH(QString, args);
        QFETCH(bool, warned);
        m_settings->set(QStringLiteral("JvmArgs"), args);
        QWidget opener;
        // The ownership is what matters here: the opener owns the settings window, which owns the
        // page.
        auto* settingsWindow = new QDialog(&opener);
        auto* page = new JavaPage(installedUiServices(), settingsWindow);
        bool applied = false;
        // apply() has to succeed in both rows: the warning informs and does not hold back the
        // save.
        QVERIFY(!spinsEventLoop([&] { applied = page->apply(); }));
        QVERIFY(applied);
        // Takes the page and everything below it along. A warning parented to either would vanish
        // here, and the search under the opener would find nothing.
        delete settingsWindow;
        QMessageBox* box = nullptr;
        for (auto* candidate : opener.findChildren<QMessageBox*>())
            if (candidate->isVisible())
                box = candidate;
        QCOMPARE(bool(box), warned);
        if (!box)
            return;
        QCOMPARE(box->windowTitle(), QStringLiteral("JVM arguments warning"));
        // Nobody waits for the box, so it has to delete itself once it is closed.
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        box->button(QMessageBox::Ok)->click();
    }

    void remove_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");
        // Removing jdk17-ea must leave jdk17, whose name it begins with.
        QTest::newRow("prefix sibling") << "java/jdk17-ea" << true << QStringList{ "java/jdk17-ea" }
                                        << QStringList{ "java/jdk17/bin/java", "outside/runtime/bin/java" };
        QTest::newRow("no") << "java/jdk17" << false << QStringList{} << QStringList{ "java/jdk17/bin/java", "java/jdk17-ea/bin/java" };
        // Only the link may go. Deleting through it would destroy the runtime outside the managed
        // folder, which is listed among the kept files.
        QTest::newRow("linked runtime") << "java/linked" << true << QStringList{ "java/linked" }
                                        << QStringList{ "outside/runtime/bin/java", "java/jdk17/bin/java" };
    }

    void remove()
    {
        QFETCH(QString, folder);
        QFETCH(bool, yes);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        JavaPage page(installedUiServices());
        QTRY_COMPARE(rows(page), 3);
        QVERIFY(select(page, path(folder)));
        DialogAnswers answers;
        // The answer is looked up by the title of the question.
        answers.answers["Confirm Deletion"] = yes ? QMessageBox::Yes : QMessageBox::No;
        // The click returns with the question still to be answered, so the removal happens later
        // and everything after this has to be waited for.
        QVERIFY(!spinsEventLoop([&page] { page.findChild<QPushButton*>(QStringLiteral("removeJavaButton"))->click(); }));
        QCOMPARE(answers.boxes().size(), 1);
        QTRY_VERIFY(answers.allClosed());
        const QString text = answers.boxes().first().text;
        // The text is compared to the letter, including the two spaces after "remove". For
        // java/linked the name is "linked", the entry in the managed folder, although the row's
        // path lies under outside/runtime.
        QCOMPARE(text, QStringLiteral("You are about to remove  the Java installation named \"%1\".\nAre you sure?").arg(QFileInfo(folder).fileName()));
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // needed to notice a link left behind.
        for (const QString& entry : gone)
            QTRY_VERIFY(!QFileInfo(path(entry)).exists() && !QFileInfo(path(entry)).isSymLink());
        if (yes)
            QTRY_COMPARE(rows(page), 2);
        // Checked last, after the waits above, so that a removal that went too far has had time to
        // show.
        for (const QString& entry : kept)
            QVERIFY2(QFileInfo::exists(path(entry)), qPrintable(entry));
    }

    // From the metadata stand-in to the list and back out: the download
    // dialog installs a runtime, the list shows it once the dialog closes,
    // and Remove takes it away again.
    void downloadListRemove()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        const QByteArray zip = JavaRuntimeFixture::zip(meta.path(), FakeJava::valid("21.0.5"));
        QVERIFY(!zip.isEmpty());
        // Offers a single runtime for Java 21. Its checksum is computed from the very bytes being
        // served, so the download matches what the metadata promises.
        JavaRuntimeFixture::serve(meta, zip,
                                  { { 21, QJsonArray{ JavaRuntimeFixture::runtime(JavaRuntimeFixture::archiveUrl(meta), "java-runtime-delta",
                                                                                  JavaRuntimeFixture::sha1(zip)) } } });
        JavaPage page(installedUiServices());
        page.show();
        QTRY_COMPARE(rows(page), 3);

        bool offered = false;
        DialogAnswers answers;
        answers.answers["Confirm Deletion"] = QMessageBox::Yes;
        answers.next<Java::InstallDialog>([&offered](Java::InstallDialog* dialog) {
            auto* runtimes = dialog->findChild<QListWidget*>("runtimeList");
            auto* download = dialog->findChild<QPushButton*>("downloadButton");
            // Runs inside the dialog's own handling and keeps events flowing for up to ten seconds
            // while the offer loads.
            offered = QTest::qWaitFor([&] {
                // Looked up again on each try, in case the list is created or replaced while the
                // dialog loads.
                runtimes = dialog->findChild<QListWidget*>("runtimeList");
                return runtimes && runtimes->count() == 1 && download->isEnabled();
            }, 10000);
            // If nothing was offered the dialog is still closed, so the test fails at the check of
            // offered and not with a window left open.
            if (offered)
                download->click();
            else
                dialog->reject();
        });
        page.findChild<QPushButton*>(QStringLiteral("downloadJavaButton"))->click();
        QTRY_COMPARE(answers.pending(), 0);
        QVERIFY(offered);
        const QString installed = path(QStringLiteral("java/java-runtime-delta"));
        // Being there is not enough: the launcher has to run this file, so unpacking must leave it
        // executable.
        QTRY_VERIFY(QFileInfo(installed + "/bin/java").isExecutable());
        // Three runtimes from init() plus the new one. The longer limit allows for the list to
        // load again.
        QTRY_COMPARE_WITH_TIMEOUT(rows(page), 4, 10000);

        QVERIFY(select(page, installed));
        page.findChild<QPushButton*>(QStringLiteral("removeJavaButton"))->click();
        QTRY_VERIFY(!QFileInfo::exists(installed));
        QTRY_COMPARE(rows(page), 3);
        auto* view = page.findChild<QAbstractItemView*>();
        // The count alone could not tell which runtime went, so each remaining row is checked by
        // path.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            QVERIFY(!view->model()->index(row, 0).data(JavaInstallList::PathRole).toString().contains("java-runtime-delta"));
        for (const char* kept : { "java/jdk17/bin/java", "java/jdk17-ea/bin/java", "outside/runtime/bin/java" })
            QVERIFY2(QFileInfo::exists(path(QLatin1String(kept))), kept);
    }
};

QTEST_MAIN(JavaPageTest)
#include "JavaPageTest.moc"
