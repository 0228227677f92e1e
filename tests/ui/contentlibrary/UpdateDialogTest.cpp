/*
 * Runs the update dialog on a fixture game whose services answer locally or sit at a closed port.
 * A typical test puts jars and metadata into the mods folder, waits for the folder model to
 * settle, sets up the answers to the dialogs, starts the check and waits for updateCheckFinished.
 * The answers must be in place before the check starts, because the questions open while the event
 * loop turns. The fixture in m_fx is the one state the tests share, and it is rebuilt for each
 * row. The helpers at the top watch, count or answer what the check opens on its way.
 */
#include "InstalledUiServices.h"
#include "ContentFixture.h"
#include "support/FolderModelWait.h"
#include "support/NestedLoop.h"

#include "content/Resource.h"
#include "net/JobFailurePrompt.h"
#include "platforms/Packwiz.h"
#include "ui/dialogs/ChooseProviderDialog.h"
#include "ui/dialogs/ResourceUpdateDialog.h"
#include "ui/dialogs/ScrollMessageBox.h"
#include "DialogAnswers.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

// The update dialog's summaries, its set-up from the settings, and a whole
// check against the Modrinth stand-in that replaces a mod with its newer file.
// Reads the windows as an assistive tool does, whenever one opens and each
// turn after: every top-level window's tree, names and children.
struct AccessibilityReader : QObject {
    // Nodes visited over all readings; above zero it proves that the reader really ran.
    int read = 0;
    // Receiver of the queued readings. It dies with the reader, and Qt then drops a reading still
    // waiting, which would otherwise use a dead object.
    QObject context;
    bool queued = false;
    // A filter on the application object sees the events of every object in the main thread, so
    // windows need no registering.
    AccessibilityReader() { qApp->installEventFilter(this); }
    ~AccessibilityReader() override { qApp->removeEventFilter(this); }
    // Only watches: returning false lets each event go on to its receiver. The reading itself is
    // put off, because at these events a widget may be half built or half torn down.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (watched->isWidgetType() && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ChildRemoved
                                        || type == QEvent::ChildAdded || type == QEvent::DeferredDelete))
            readSoon();
        return false;
    }
    // Visits the node and then its children. An interface can outlive its object, so isValid is
    // asked before anything else, and the depth limit ends the walk should a tree loop back on
    // itself.
    void walk(QAccessibleInterface* iface, int depth)
    {
        if (!iface || !iface->isValid() || depth > 40)
            return;
        // The name and state are fetched for the sake of the calls and then dropped; what matters
        // is that asking for them works at this moment.
        ++read;
        (void)iface->text(QAccessible::Name);
        (void)iface->state();
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), depth + 1);
    }
    void readAll()
    {
        // The list includes hidden top-level windows, so windows that are closed but not yet
        // deleted are read too.
        for (QWidget* window : QApplication::topLevelWidgets())
            walk(QAccessible::queryAccessibleInterface(window), 0);
    }
    void readSoon()
    {
        // Folds a burst of events into one reading: the first call finds false and posts, and the
        // following ones find true and return until that reading starts.
        if (std::exchange(queued, true))
            return;
        // The flag is cleared before the reading, so an event raised by the reading itself can
        // post the next one.
        QMetaObject::invokeMethod(&context, [this] { queued = false; readAll(); }, Qt::QueuedConnection);
    }
};

// Counts the questions a failed download job asks; never retries.
struct CountingJobPrompt : Net::JobFailurePrompt {
    int asked = 0;
    // Answers before returning, so no job is left waiting on its question.
    void ask(const Net::JobFailureReport&, QObject*, std::function<void(bool)> answer) override
    {
        ++asked;
        answer(false);
    }
};

// Accepts every summary box, keeping their titles and the last one's list.
struct SummaryBoxes {
    // One entry per box in the order they opened, so comparing the whole list also checks that no
    // further box came.
    QStringList titles;
    // Overwritten by each box. It is the rendered text, so tests compare what a user reads and not
    // the markup.
    QString body;
    // The handler keeps a pointer to this object, which therefore must not move or go away while a
    // box can still open.
    explicit SummaryBoxes(DialogAnswers& answers)
    {
        answers.every<ScrollMessageBox>([this](ScrollMessageBox* d) {
            titles << d->windowTitle();
            body = d->findChild<QTextBrowser*>("textBrowser")->toPlainText();
            d->accept();
        });
    }
};

// The address of a port nothing listens on any more.
QString closedAddress(const QString& path)
{
    // Listening first gets a port that was free a moment ago. Once it is closed, a connection
    // there is refused at once, where an unreachable host might only time out. An empty result
    // means that no port could be had, so callers check for it.
    TestHttpServer gone;
    if (!gone.listen())
        return {};
    const QString address = gone.url(path).toString();
    gone.close();
    return address;
}

class UpdateDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentFixture> m_fx;

    // Gives the text as a reader would see it: an escaped "&lt;b&gt;" turns into "<b>", while a
    // real tag disappears. Together with a look at the raw HTML this proves that outside text was
    // escaped and not dropped.
    static QString plain(const QString& html)
    {
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    }

    // The results are copied out because the dialog is already gone when the test looks at them.
    struct CheckEnd {
        bool aborted = false;
        bool nothing = false;
        QString report;
    };
    // Runs the check as the page does: the dialog goes as soon as its check
    // has ended. Nothing when it did not end.
    static std::optional<CheckEnd> runToTheEnd(ResourceUpdateDialog* dialog)
    {
        // Empty until the signal comes, so it serves as both the result and the condition waited
        // on.
        std::optional<CheckEnd> end;
        // The connection ends with this object. After a timeout, a late signal can then no longer
        // write into the local result.
        QObject context;
        QObject::connect(dialog, &ResourceUpdateDialog::updateCheckFinished, &context, [&end, dialog] {
            // The three answers are read before the delete. The dialog dies inside its own signal,
            // so the code that emits it must not touch the dialog afterwards. The caller has to
            // pass a heap object and forget the pointer.
            end = CheckEnd{ dialog->isAborted(), dialog->isNothingToUpdate(), dialog->uncheckedReport() };
            delete dialog;
        });
        dialog->runUpdateCheck();
        if (!QTest::qWaitFor([&end] { return end.has_value(); }, 60000))
            return std::nullopt;
        return end;
    }

private slots:
    // Called before every data row, so settings, jars and request counts never carry over. A
    // failed check in here keeps the test itself from running.
    void init()
    {
        m_fx = std::make_unique<ContentFixture>();
        QVERIFY(m_fx->start());
    }

    void cleanup() { m_fx.reset(); }

    void summariesEscapeOutsideText_data()
    {
        QTest::addColumn<QString>("recover");
        QTest::addColumn<bool>("linked");
        // Only the web address may become a link. The other two must still be readable in the
        // summary, but as plain text.
        QTest::newRow("web address") << "https://modrinth.example/mod/x" << true;
        QTest::newRow("file address") << "file:///etc/passwd" << false;
        QTest::newRow("script address") << "javascript:alert(1)" << false;
    }

    void summariesEscapeOutsideText()
    {
        QFETCH(QString, recover);
        QFETCH(bool, linked);
        // The file name itself is markup. No such file is created; the resource only needs the
        // path.
        Resource resource(QFileInfo(QDir::current().filePath("<img src=x>.jar")));
        const QString reason = "<b>refused</b>";
        // Both bodies are built by static functions, so no dialog or check is needed here.
        const QString metadata = ResourceUpdateDialog::metadataFailureBody({ { &resource, reason } });
        QVERIFY(!metadata.contains("<img"));
        QVERIFY(!metadata.contains("<b>refused"));
        QVERIFY(plain(metadata).contains("File name: <img src=x>.jar"));
        QVERIFY(plain(metadata).contains("Reason: <b>refused</b>"));
        const QString checks = ResourceUpdateDialog::checkFailureBody({ { &resource, reason, QUrl(recover) } });
        QVERIFY(!checks.contains("<img"));
        QCOMPARE(checks.contains("<a href="), linked);
        // Holds for all three rows: an address that is refused as a link is still shown to the
        // user.
        QVERIFY(plain(checks).contains(recover));
    }

    void releaseTypesComeFromTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<int>>("types");
        QTest::newRow("default") << "[]" << QList<int>();
        // Case is ignored and the unknown name is dropped, which leaves beta as 2 and alpha as 3,
        // in the order of the setting.
        QTest::newRow("beta and alpha, any case") << R"(["bEtA","ALPHA","Unknown"])" << QList<int>{ 2, 3 };
        // A bare word is not a JSON array and gives the same empty list as the default.
        QTest::newRow("not an array") << "beta" << QList<int>();
    }

    void releaseTypesComeFromTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QList<int>, types);
        m_fx->game->global->set("ModUpdateReleaseTypes", setting);
        QList<Resource*> none;
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        QList<int> got;
        // Cast to int so that the list can be compared with the table's column.
        for (auto type : dialog.acceptedReleaseTypesForTests())
            got << int(type);
        QCOMPARE(got, types);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quorvale / Review installation"));
    }

    // It opens over the page that asked, not at the screen's corner.
    void opensOverTheWindowThatAsked()
    {
        QWidget page;
        // The page's centre is at about 399,399. An 800 by 600 dialog centred there starts near
        // 0,100, well apart from the corner.
        page.setGeometry(100, 150, 600, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QList<Resource*> none;
        ResourceUpdateDialog dialog(&page, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(800, 600));
        // Within the window frame's few pixels.
        const QPoint off = dialog.geometry().center() - page.geometry().center();
        // Adds the horizontal and vertical distance: 3 and 3 pass, 4 and 3 do not.
        QVERIFY2(off.manhattanLength() <= 6, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    void nothingToCheckIsNothingToUpdate()
    {
        QList<Resource*> none;
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), m_fx->game->instance->loaderModList(), none, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        // Set up before the check starts, because the signal may come while runUpdateCheck is
        // still running.
        QSignalSpy checked(&dialog, &ResourceUpdateDialog::updateCheckFinished);
        // The check has to return to its caller without running an event loop of its own, even
        // when there is nothing to do.
        QVERIFY(!spinsEventLoop([&dialog] { dialog.runUpdateCheck(); }));
        // The count is looked at first, since wait only notices a signal that comes after it was
        // called.
        QVERIFY(checked.count() == 1 || checked.wait(60000));
        QVERIFY(!dialog.isAborted());
        QVERIFY(dialog.isNothingToUpdate());
        QVERIFY(dialog.collectUpdateTasks().isEmpty());
        // With no candidates not one request may reach the service.
        QCOMPARE(m_fx->api.requests().size(), 0);
    }

    // Mods no provider knows, each asked about and then all at once, with an
    // assistive tool reading the windows as they come and go; the check ends
    // saying none could be checked, not that all are up to date.
    void uncheckableModsAreToldUnderAnAssistiveTool()
    {
        auto* mods = m_fx->game->instance->loaderModList();
        const QString folder = m_fx->game->instance->modsRoot();
        QDir().mkpath(folder);
        ModListFixture jars(folder);
        for (int i = 0; i < 12; ++i)
            jars.add({ QStringLiteral("m%1").arg(i), QStringLiteral("Mod %1").arg(i), "1.0", {}, {}, QStringLiteral("m%1.jar").arg(i) });
        // The dialog takes its candidates from the model, so the scan has to be over before they
        // are listed.
        QVERIFY(FolderModelWait::settle(*mods));
        QCOMPARE(mods->size(), 12);

        // Created before the dialog, so that it also reads the windows while they are being built.
        AccessibilityReader reader;
        DialogAnswers answers;
        // The first question is answered for one mod and the second for all that remain, so twelve
        // mods bring exactly two questions.
        answers.next<ChooseProviderDialog>([](ChooseProviderDialog* d) { d->findChild<QPushButton*>("confirmOneButton")->click(); });
        answers.next<ChooseProviderDialog>([](ChooseProviderDialog* d) { d->findChild<QPushButton*>("confirmAllButton")->click(); });
        answers.every<ScrollMessageBox>([](ScrollMessageBox* d) { d->accept(); });

        QWidget page;
        page.resize(600, 400);
        page.show();
        QList<Resource*> candidates = mods->allResources();
        // On the heap, because runToTheEnd deletes it.
        auto* dialog = new ResourceUpdateDialog(&page, m_fx->game->instance.get(), mods, candidates, false,
                                                { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        const auto end = runToTheEnd(dialog);
        QVERIFY(end);
        const QString report = end->report;
        QTRY_VERIFY(answers.allClosed());
        // One more turn, so that a reading posted by the last closing window can still run while
        // the reader exists.
        QCoreApplication::processEvents();
        QVERIFY(reader.read > 0);
        QVERIFY(!end->aborted);
        QVERIFY(end->nothing);
        // Every mod is named with why it went unchecked.
        for (int i = 0; i < 12; ++i)
            QVERIFY2(report.contains(QStringLiteral("Mod %1: ").arg(i)), qPrintable(report));
    }

    // Both services at a closed port: the check asks no question per lookup;
    // its one summary says which service could not be reached and why, once,
    // and each mod that the services could not be asked about.
    void unreachableServicesAreToldOnce_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("unasked");
        QTest::newRow("CurseForge first") << "curseforge" << "CurseForge and Modrinth could not be asked about this file";
        // The service picked in the question is named first in the report, so the two rows expect
        // opposite orders.
        QTest::newRow("Modrinth first") << "modrinth" << "Modrinth and CurseForge could not be asked about this file";
    }
    void unreachableServicesAreToldOnce()
    {
        QFETCH(QString, first);
        QFETCH(QString, unasked);
        auto* mods = m_fx->game->instance->loaderModList();
        const QString folder = m_fx->game->instance->modsRoot();
        QDir().mkpath(folder);
        ModListFixture jars(folder);
        // Many mods, so that a question or a message given per mod would show up clearly in the
        // counts below.
        const int count = 30;
        for (int i = 0; i < count; ++i)
            jars.add({ QStringLiteral("m%1").arg(i), QStringLiteral("Mod %1").arg(i), "1.0", {}, {}, QStringLiteral("m%1.jar").arg(i) });
        QVERIFY(FolderModelWait::settle(*mods));
        m_fx->env.flame = true;
        const QString gone = closedAddress("");
        QVERIFY(!gone.isEmpty());
        // Both services get the same closed port and differ only in their path.
        m_fx->config->setAddress("MODRINTH_API", gone + "v2");
        m_fx->config->setAddress("CURSE_FORGE_API", gone + "v1");
        CountingJobPrompt prompt;
        // Declared after the prompt, so it is destroyed first and the prompt is no longer
        // installed when it goes.
        Net::JobFailurePrompt::Scoped promptInstalled(&prompt);

        DialogAnswers answers;
        // A single answer is queued: applied to all mods with the other service allowed, it has to
        // be enough for the whole check.
        answers.next<ChooseProviderDialog>([first](ChooseProviderDialog* d) {
            d->findChild<QRadioButton*>(first)->click();
            d->findChild<QCheckBox*>("tryOthersCheckbox")->setChecked(true);
            d->findChild<QPushButton*>("confirmAllButton")->click();
        });
        SummaryBoxes boxes(answers);
        QList<Resource*> candidates = mods->allResources();
        auto* dialog = new ResourceUpdateDialog(nullptr, m_fx->game->instance.get(), mods, candidates, false,
                                                { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        const auto end = runToTheEnd(dialog);
        QVERIFY(end);
        const QString report = end->report;
        QTRY_VERIFY(answers.allClosed());
        QVERIFY(end->nothing);
        QCOMPARE(prompt.asked, 0);
        QCOMPARE(boxes.titles, QStringList{ "Metadata generation failed" });
        for (const char* service : { "CurseForge", "Modrinth" }) {
            const QString line = QStringLiteral("%1 could not be reached: connection refused").arg(QLatin1String(service));
            // Thirty mods failed for this reason, yet the line may stand there once per service.
            QCOMPARE(boxes.body.count(line), 1);
        }
        // A service that could not be asked has not said that it lacks the file, so the wording
        // for a failed match must not appear.
        QVERIFY2(!report.contains("Couldn't find a valid version"), qPrintable(report));
        for (int i = 0; i < count; ++i)
            QVERIFY2(report.contains(QStringLiteral("Mod %1: %2").arg(i).arg(unasked)), qPrintable(report));
    }

    // An update found on Modrinth and a CurseForge mod whose service cannot be
    // reached: the failure is told once with its cause, and the review says
    // how many items it could not check.
    void reviewCountsTheUncheckedItems()
    {
        auto* mods = m_fx->game->instance->loaderModList();
        m_fx->addUpdatableMod("alpha", "Alpha", "Faster");
        ModListFixture jars(m_fx->game->instance->modsRoot());
        jars.add({ "beta", "Beta", "1.0", {}, {}, "beta-1.0.jar" });
        // With a stored record the provider of this mod is known beforehand. No provider question
        // is expected, and none is given an answer below.
        Packwiz::V1::Mod record;
        record.slug = "beta";
        record.name = "Beta";
        record.filename = "beta-1.0.jar";
        record.loaders = ModPlatform::Fabric;
        record.mcVersions = { "1.21.11" };
        record.mode = "url";
        record.url = m_fx->files.url("/beta-1.0.jar");
        record.hashFormat = "murmur2";
        record.hash = "1";
        record.provider = ModPlatform::ResourceProvider::CurseForge;
        record.fileId = 11;
        record.projectId = 22;
        record.versionNumber = "1.0";
        // Written before the scan, so that the folder model finds the record next to the jar of
        // the same file name.
        Packwiz::V1::writeModMetadata(mods->indexDir(), record);
        QVERIFY(FolderModelWait::settle(*mods));
        QCOMPARE(mods->size(), 2);
        m_fx->env.flame = true;
        const QString gone = closedAddress("/v1");
        QVERIFY(!gone.isEmpty());
        m_fx->config->setAddress("CURSE_FORGE_API", gone);
        CountingJobPrompt prompt;
        Net::JobFailurePrompt::Scoped promptInstalled(&prompt);

        DialogAnswers answers;
        SummaryBoxes boxes(answers);
        QList<Resource*> candidates = mods->allResources();
        // Lives on the stack here, unlike in the tests that use runToTheEnd, because its tasks and
        // label are read after the check has ended.
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), mods, candidates, false,
                                    { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        QSignalSpy checked(&dialog, &ResourceUpdateDialog::updateCheckFinished);
        dialog.runUpdateCheck();
        QVERIFY(checked.count() == 1 || checked.wait(60000));
        QTRY_VERIFY(answers.allClosed());
        QVERIFY(!dialog.isAborted());
        QVERIFY(!dialog.isNothingToUpdate());
        QCOMPARE(prompt.asked, 0);
        QCOMPARE(boxes.titles, QStringList{ "Failed to check for updates" });
        QVERIFY2(boxes.body.contains("CurseForge could not be asked about this resource: connection refused"), qPrintable(boxes.body));
        // Only the mod with a newer file gives a task; the one that could not be checked must not
        // add one.
        QCOMPARE(dialog.collectUpdateTasks().size(), 1);
        auto* unchecked = dialog.findChild<QLabel*>("uncheckedLabel");
        QVERIFY(unchecked);
        QVERIFY(!unchecked->isHidden());
        QCOMPARE(unchecked->text(), QString("1 item could not be checked."));
    }

    void checkForUpdatesAppliesTheNewerVersion()
    {
        auto* mods = m_fx->game->instance->loaderModList();
        const auto alpha = m_fx->addUpdatableMod("alpha", "Alpha", "Faster <b>and</b> safer");
        QVERIFY(FolderModelWait::settle(*mods));
        QCOMPARE(mods->size(), 1);

        QList<Resource*> candidates{ mods->at(0) };
        ResourceUpdateDialog dialog(nullptr, m_fx->game->instance.get(), mods, candidates, true, { installedUiServices().downloadCenter, installedUiServices().instances->settings() });
        QSignalSpy checked(&dialog, &ResourceUpdateDialog::updateCheckFinished);
        // The whole check has to run from the caller's event loop and not from a nested one.
        QVERIFY(!spinsEventLoop([&dialog] { dialog.runUpdateCheck(); }));
        QVERIFY(checked.count() == 1 || checked.wait(60000));
        QVERIFY(!dialog.isAborted());
        QVERIFY(!dialog.isNothingToUpdate());
        QCOMPARE(m_fx->updateRequests.size(), 1);
        // The check itself only finds the update. Nothing is replaced until the task is started
        // here.
        const auto tasks = dialog.collectUpdateTasks();
        QCOMPARE(tasks.size(), 1);
        tasks.first()->start();
        QVERIFY(FolderModelWait::succeeded(tasks.first()));

        QCOMPARE(TestFiles::read(QDir(m_fx->game->instance->modsRoot()).filePath(alpha.newFileName)), alpha.newBytes);
        // The old jar may still be there for a moment when the task reports success, so its
        // removal is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(alpha.oldPath), 10000);
        // Read back from disk, so that the stored record and not just an object in memory is shown
        // to match the new file.
        const auto stored = Packwiz::V1::readModMetadata(mods->indexDir(), "alpha");
        QCOMPARE(stored.versionNumber, QStringLiteral("2.0"));
        QCOMPARE(stored.filename, alpha.newFileName);
        QCOMPARE(stored.hash, alpha.newHash);
    }
};

QTEST_MAIN(UpdateDialogTest)
#include "UpdateDialogTest.moc"
