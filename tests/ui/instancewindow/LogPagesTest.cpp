#include "net/Environment.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "RecordingWindowServices.h"
#include "TestEnv.h"
#include "TestServices.h"
#include "ui/themes/ThemeServices.h"
#include "game/GameFixtures.h"

#include "core/GZip.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "ui/instance/ViewLogWindow.h"
#include "ui/pages/instance/LogFormatProxyModel.h"
#include "ui/pages/instance/LogPage.h"
#include "ui/pages/instance/OtherLogsPage.h"
#include "ui/widgets/LogView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <unistd.h>

using Response = TestHttpServer::Response;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeGzip(const QString& path, const QByteArray& bytes)
{
    QByteArray compressed;
    QVERIFY(gzipDeflate(bytes, compressed));
    writeFile(path, compressed);
}

// Sets a file's modification time so that listings sort predictably.
void touchAt(const QString& path, int secondsAgo)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

QStringList modelLines(LogModel* model)
{
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->data(model->index(row, 0), Qt::DisplayRole).toString());
    return lines;
}

}  // namespace

class LogPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    // Handed to the pages, not installed.
    RecordingWindowServices m_services;
    TestServices m_instanceServices;
    std::unique_ptr<InstanceServices::Scoped> m_instanceServicesInstalled;
    QString m_data;

    template <class T>
    static T* child(QObject* parent, const char* name)
    {
        T* found = parent->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    LogPage::Services logPageServices()
    {
        return { .instanceWindow = &m_services,
                 .themes = ThemeServices::get(),
                 .instances = &m_instanceServices,
                 .net = Net::Environment::get() };
    }
    OtherLogsPage::Services otherLogsServices()
    {
        return { .instances = &m_instanceServices,
                 .instanceWindow = &m_services,
                 .themes = ThemeServices::get(),
                 .net = Net::Environment::get() };
    }

    static QString viewText(QWidget* page) { return child<LogView>(page, "text")->toPlainText(); }

    // The page reads on a worker; this waits for the view to take the result.
    // Inflating to the 128 MiB bound takes a while under the sanitizers on a
    // busy machine; the wait ends as soon as the view has it.
    static bool readDone(OtherLogsPage* page)
    {
        return QTest::qWaitFor([page] { return !page->isReadingForTests(); }, 120000);
    }

    std::unique_ptr<OtherLogsPage> instanceLogs()
    {
        auto page = std::make_unique<OtherLogsPage>("logs", "Other Logs", "Other-Logs", otherLogsServices(), m_instance.get());
        page->opened();
        if (!readDone(page.get()))
            qFatal("the log was never shown");
        return page;
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_dir.filePath("xdg-data").toUtf8());
    }

    void init()
    {
        const QString root = m_dir.filePath(QString("inst-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(root);
        m_global = game_fixtures::makeGlobalSettings(m_dir.filePath(QString("global-%1.cfg").arg(QTest::currentTestFunction())));
        m_global->registerSetting("ConsoleFont", QString("DejaVu Sans Mono"));
        m_global->registerSetting("ConsoleFontSize", 11);
        m_global->registerSetting("PastebinType", 0);
        m_global->registerSetting("PastebinCustomAPIBase", QString());
        m_instance = game_fixtures::makeInstance(m_global.get(), root);
        QDir().mkpath(m_instance->gameRoot());
        m_data = m_dir.filePath(QString("data-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(m_data + "/logs");
        m_services.settings = m_global.get();
        m_services.data = m_data;
        m_services.logModel = nullptr;
        m_instanceServices.global = m_global.get();
        m_instanceServicesInstalled = std::make_unique<InstanceServices::Scoped>(&m_instanceServices);
    }

    void cleanup()
    {
        m_instanceServicesInstalled.reset();
        m_instance.reset();
    }

    // The game log page

    void gameLogBeforeAndDuringLaunch()
    {
        LogPage page(m_instance.get(), logPageServices());
        QCOMPARE(child<QPushButton>(&page, "btnCopy")->text(), QString("COPY LOCAL LOG"));
        QCOMPARE(child<QPushButton>(&page, "btnPaste")->text(), QString("SHARE LOG…"));
        QCOMPARE(child<QPushButton>(&page, "btnClear")->text(), QString("CLEAR VIEW"));
        QVERIFY(viewText(&page).isEmpty());
        // Without a model the buttons do nothing.
        child<QPushButton>(&page, "btnClear")->click();
        child<QPushButton>(&page, "btnCopy")->click();

        child<QCheckBox>(&page, "wrapCheckbox")->click();
        QVERIFY(!child<QCheckBox>(&page, "wrapCheckbox")->isChecked());
        m_instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
        auto* task = qobject_cast<LaunchTask*>(m_instance->getLaunchTask());
        QVERIFY(task);
        auto model = task->getLogModel();
        // A new launch takes the page's choices.
        QVERIFY(!model->wrapLines());
        model->append(MessageLevel::Info, "[Render thread/INFO]: Setting user: Steve");
        QTRY_VERIFY(viewText(&page).contains("Setting user: Steve"));

        page.retranslate();
        QCOMPARE(child<QPushButton>(&page, "btnCopy")->text(), QString("&Copy"));
        QCOMPARE(child<QPushButton>(&page, "btnPaste")->text(), QString("Upload"));
        QCOMPARE(child<QPushButton>(&page, "btnClear")->text(), QString("Clear"));
    }

    void gameLogBuiltDuringLaunchShowsModelFlags()
    {
        m_instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
        auto model = qobject_cast<LaunchTask*>(m_instance->getLaunchTask())->getLogModel();
        model->setLineWrap(false);
        LogPage page(m_instance.get(), logPageServices());
        QVERIFY(!child<QCheckBox>(&page, "wrapCheckbox")->isChecked());
        QCOMPARE(child<LogView>(&page, "text")->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    // Each box unticked on the page before a launch holds for the new
    // launch's model; the other two stay on.
    void newLaunchTakesThePageChoices_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("Keep updating") << "trackLogCheckbox";
        QTest::newRow("Wrap lines") << "wrapCheckbox";
        QTest::newRow("Color lines") << "colorCheckbox";
    }

    void newLaunchTakesThePageChoices()
    {
        QFETCH(QString, box);
        LogPage page(m_instance.get(), logPageServices());
        auto* check = child<QCheckBox>(&page, box.toLatin1().constData());
        QVERIFY(check->isChecked());
        check->click();
        QVERIFY(!check->isChecked());
        m_instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
        auto* task = qobject_cast<LaunchTask*>(m_instance->getLaunchTask());
        QVERIFY(task);
        auto model = task->getLogModel();
        QCOMPARE(model->suspended(), box == "trackLogCheckbox");
        QCOMPARE(model->wrapLines(), box != "wrapCheckbox");
        QCOMPARE(model->colorLines(), box != "colorCheckbox");
        QVERIFY(check->isVisibleTo(&page) && !check->isChecked());
        model->append(MessageLevel::Info, "from the game");
        QCOMPARE(modelLines(model.get()).contains("from the game"), box != "trackLogCheckbox");
    }

    void suspendedModelDropsLinesAndCopyLine()
    {
        m_instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
        auto model = qobject_cast<LaunchTask*>(m_instance->getLaunchTask())->getLogModel();
        LogPage page(m_instance.get(), logPageServices());
        model->append(MessageLevel::Info, "kept");
        child<QCheckBox>(&page, "trackLogCheckbox")->click();
        model->append(MessageLevel::Info, "dropped");
        QApplication::clipboard()->setText("before");
        child<QPushButton>(&page, "btnCopy")->click();
        QVERIFY(!modelLines(model.get()).join('\n').contains("Clipboard copy at:"));
        QCOMPARE(QApplication::clipboard()->text(), QString("kept\n"));
        child<QCheckBox>(&page, "trackLogCheckbox")->click();
        QCOMPARE(modelLines(model.get()), QStringList{ "kept" });
        child<QPushButton>(&page, "btnCopy")->click();
        QVERIFY(modelLines(model.get()).last().startsWith("Clipboard copy at: "));
    }

    void upload_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("confirm");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<int>("level");
        QTest::newRow("declined") << QMessageBox::No << QByteArray() << "Log upload canceled" << int(MessageLevel::Error);
        QTest::newRow("failed") << QMessageBox::Yes << QByteArray("  \n")
                                << "Log upload failed: The upload link is empty" << int(MessageLevel::Error);
        QTest::newRow("linked") << QMessageBox::Yes << QByteArray("{base}/f/log.txt\n")
                                << "Log uploaded to: {base}/f/log.txt" << int(MessageLevel::Launcher);
    }

    void upload()
    {
        QFETCH(QMessageBox::StandardButton, confirm);
        QFETCH(QByteArray, reply);
        QFETCH(QString, lastLine);
        NetFixture net;
        QVERIFY(net.listening());
        QString base = net.server.url("/").toString();
        base.chop(1);
        reply.replace("{base}", base.toUtf8());
        lastLine.replace("{base}", base);
        m_global->set("PastebinType", 0);
        m_global->set("PastebinCustomAPIBase", base);
        net.server.setHandler([reply](const TestHttpServer::Request&) { return Response::ok(reply); });

        m_instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
        auto model = qobject_cast<LaunchTask*>(m_instance->getLaunchTask())->getLogModel();
        LogPage page(m_instance.get(), logPageServices());
        model->append(MessageLevel::Info, "a line");
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Upload", confirm }, { "Upload finished", QMessageBox::Ok } };
        child<QPushButton>(&page, "btnPaste")->click();
        // The upload asks and runs without waiting: its line comes at its end.
        QTRY_COMPARE_WITH_TIMEOUT(modelLines(model.get()).last(), lastLine, 60000);
        const QStringList lines = modelLines(model.get());
        QVERIFY(lines.at(lines.size() - 2).startsWith("Log upload triggered at: "));
        QCOMPARE(lines.last(), lastLine);
        QTEST(model->data(model->index(model->rowCount() - 1, 0), Qt::UserRole).toInt(), "level");
    }

    void findDirections()
    {
        m_instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
        auto model = qobject_cast<LaunchTask*>(m_instance->getLaunchTask())->getLogModel();
        LogPage page(m_instance.get(), logPageServices());
        for (int i = 0; i < 3; ++i)
            model->append(MessageLevel::Info, QString("match %1").arg(i));
        auto* view = child<LogView>(&page, "text");
        child<QLineEdit>(&page, "searchBar")->setText("match");
        view->moveCursor(QTextCursor::End);
        // Shift held: backwards, so from the end the last match is found.
        QTest::keyClick(child<QPushButton>(&page, "findButton"), Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(view->textCursor().block().text(), QString("match 2"));
        QTest::keyClick(child<QPushButton>(&page, "findButton"), Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(view->textCursor().block().text(), QString("match 1"));
        QTest::keyClick(child<QPushButton>(&page, "findButton"), Qt::Key_Space);
        QCOMPARE(view->textCursor().block().text(), QString("match 2"));
    }

    void fontSize_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("points");
        QTest::newRow("number") << "14" << 14;
        QTest::newRow("not a number") << "abc" << 11;
    }

    void fontSize()
    {
        QFETCH(QString, setting);
        m_global->set("ConsoleFontSize", setting);
        QTEST(LogFormatProxyModel::consoleFont(m_global.get()).pointSize(), "points");
    }

    void levelWithoutColourKeepsDefault()
    {
        LogModel model;
        model.append(MessageLevel::Warning, "warned");
        model.append(MessageLevel::Debug, "debugged");
        LogFormatProxyModel proxy({});
        LogColors colors;
        colors.foreground.insert(MessageLevel::Warning, QColor(Qt::yellow));
        proxy.setColorsSourceForTests([colors] { return colors; });
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.data(proxy.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::yellow));
        QVERIFY(!proxy.data(proxy.index(1, 0), Qt::ForegroundRole).isValid());
        QVERIFY(!proxy.data(proxy.index(1, 0), Qt::BackgroundRole).isValid());
    }

    // The other logs page

    void listingOrderAndFilters()
    {
        const QString game = m_instance->gameRoot();
        writeFile(game + "/crash-reports/crash-1.txt", "crash\n");
        writeFile(game + "/logs/older.log", "old\n");
        writeFile(game + "/logs/latest.log", "new\n");
        writeFile(game + "/logs/debug.log.gz", "");
        writeFile(game + "/logs/notes.txt", "txt in logs\n");
        writeFile(game + "/loose.log", "loose\n");
        writeFile(game + "/options.txt", "not listed\n");
        touchAt(game + "/logs/older.log", 300);
        touchAt(game + "/logs/latest.log", 10);
        touchAt(game + "/logs/debug.log.gz", 100);
        touchAt(game + "/logs/notes.txt", 200);
        auto page = instanceLogs();
        QCOMPARE(page->listLogFiles(), (QStringList{ "crash-reports/crash-1.txt", "logs/latest.log", "logs/debug.log.gz",
                                                     "logs/notes.txt", "logs/older.log", "loose.log" }));
        auto* box = child<QComboBox>(page.get(), "selectLogBox");
        QCOMPARE(box->currentText(), QString("crash-reports/crash-1.txt"));
        QCOMPARE(viewText(page.get()), QString("crash\n"));
    }

    void noFilesDisablesControls()
    {
        auto page = instanceLogs();
        QCOMPARE(child<QComboBox>(page.get(), "selectLogBox")->count(), 0);
        QVERIFY(!child<QPushButton>(page.get(), "btnDelete")->isEnabled());
        QVERIFY(!child<LogView>(page.get(), "text")->isEnabled());
        QVERIFY(!child<QCheckBox>(page.get(), "trackLogCheckbox")->isVisibleTo(page.get()));
    }

    void fileCases_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CRLF and empty lines") << "a.log" << QByteArray("one\r\n\r\ntwo\r\n\n") << false
                                              << QStringList{ "one", "two" };
        QTest::newRow("last line without newline") << "b.log" << QByteArray("one\nlast") << false
                                                   << QStringList{ "one", "last" };
        QTest::newRow("gzip") << "c.log.gz" << QByteArray("zipped one\nzipped two\n") << true
                              << QStringList{ "zipped one", "zipped two" };
        QTest::newRow("gzip, last line without newline") << "d.log.gz" << QByteArray("one\r\nend") << true
                                                         << QStringList{ "one", "end" };
    }

    void fileCases()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = m_instance->gameRoot() + "/logs/" + name;
        QFETCH(bool, gzip);
        if (gzip)
            writeGzip(path, bytes);
        else
            writeFile(path, bytes);
        auto page = instanceLogs();
        QTEST(viewText(page.get()).split('\n', Qt::SkipEmptyParts), "lines");
    }

    void upperCaseGzIsPlain()
    {
        // Listed (name filters ignore case) but read as plain text.
        writeFile(m_instance->gameRoot() + "/logs/x.log.GZ", "read as text\n");
        auto page = instanceLogs();
        QCOMPARE(child<QComboBox>(page.get(), "selectLogBox")->currentText(), QString("logs/x.log.GZ"));
        QCOMPARE(viewText(page.get()), QString("read as text\n"));
    }

    void sizeBoundary_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("tooBig");
        QTest::newRow("12 MiB exactly") << qint64(12582912) << false;
        QTest::newRow("one byte more") << qint64(12582913) << true;
    }

    void sizeBoundary()
    {
        QFETCH(qint64, size);
        QByteArray bytes;
        bytes.reserve(size);
        const QByteArray line = QByteArray(63, 'x') + '\n';
        while (bytes.size() + line.size() <= size)
            bytes += line;
        bytes += QByteArray(size - bytes.size(), 'y');
        writeFile(m_instance->gameRoot() + "/logs/big.log", bytes);
        m_instance->settings()->set("ConsoleMaxLines", 100000);
        auto page = instanceLogs();
        const bool tooBig = viewText(page.get()).startsWith("The file (");
        QTEST(tooBig, "tooBig");
        if (tooBig)
            QVERIFY(viewText(page.get()).contains("is too big. You may want to open it in a viewer optimized for large files."));
    }

    void damagedGzip()
    {
        QByteArray compressed;
        QVERIFY(gzipDeflate(QByteArray("line\n").repeated(1000), compressed));
        compressed.truncate(compressed.size() / 2);
        writeFile(m_instance->gameRoot() + "/logs/broken.log.gz", compressed);
        auto page = instanceLogs();
        QVERIFY2(viewText(page.get()).contains("encountered an error when reading: "), qPrintable(viewText(page.get())));
    }

    void gzipOfEmptyLinesIsBounded()
    {
        // About 1 GiB of newlines in 1 MiB: reading stops at the inflate bound.
        QByteArray compressed;
        {
            QByteArray chunk(17 * 1024 * 1024, '\n');
            QVERIFY(gzipDeflate(chunk.repeated(8), compressed));
        }
        writeFile(m_instance->gameRoot() + "/logs/empty.log.gz", compressed);
        QVERIFY(8LL * 17 * 1024 * 1024 > OtherLogsPage::maxInflatedBytes);
        auto page = instanceLogs();
        QVERIFY2(viewText(page.get()).contains("is too big"), qPrintable(viewText(page.get()).left(200)));
    }

    void deletedSelectionClearsView()
    {
        writeFile(m_instance->gameRoot() + "/logs/gone.log", "soon gone\n");
        auto page = instanceLogs();
        QCOMPARE(viewText(page.get()), QString("soon gone\n"));
        QFile::remove(m_instance->gameRoot() + "/logs/gone.log");
        page->populateSelectLogBox();
        QVERIFY(viewText(page.get()).isEmpty());
        QVERIFY(!child<QPushButton>(page.get(), "btnDelete")->isEnabled());
    }

    void deleteAnsweredWithEscapeKeepsFile()
    {
        const QString path = m_instance->gameRoot() + "/logs/keep.log";
        writeFile(path, "keep\n");
        auto page = instanceLogs();
        DialogAnswers boxes;
        boxes.escaped = { "Confirm Deletion" };
        QVERIFY(!spinsEventLoop([&page] { child<QPushButton>(page.get(), "btnDelete")->click(); }));
        QCOMPARE(boxes.titles(), QStringList{ "Confirm Deletion" });
        QTRY_VERIFY(boxes.allClosed());
        QVERIFY(QFile::exists(path));
        QCOMPARE(boxes.seen.first().format, Qt::PlainText);
    }

    void deleteMovesToTrash()
    {
        const QString path = m_instance->gameRoot() + "/logs/trash-me.log";
        writeFile(path, "bye\n");
        auto page = instanceLogs();
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Deletion", QMessageBox::Yes } };
        child<QPushButton>(page.get(), "btnDelete")->click();
        QTRY_VERIFY(!QFile::exists(path));
    }

    // The file asked about is the one that goes, though another is shown by
    // the time the answer comes.
    void deleteTakesTheFileAskedAbout()
    {
        const QString asked = m_instance->gameRoot() + "/logs/asked.log";
        const QString other = m_instance->gameRoot() + "/logs/other.log";
        writeFile(asked, "asked\n");
        writeFile(other, "other\n");
        auto page = instanceLogs();
        auto* files = child<QComboBox>(page.get(), "selectLogBox");
        files->setCurrentIndex(files->findText("asked.log", Qt::MatchEndsWith));
        QTRY_VERIFY(files->currentText().endsWith("asked.log"));
        child<QPushButton>(page.get(), "btnDelete")->click();
        QPointer<QMessageBox> box = page->findChild<QMessageBox*>();
        QVERIFY(box);
        files->setCurrentIndex(files->findText("other.log", Qt::MatchEndsWith));
        box->done(QMessageBox::Yes);
        QTRY_VERIFY(!QFile::exists(asked));
        QVERIFY(QFile::exists(other));
    }

    // A large log is read on a worker: reload returns at once, and the view
    // fills when the worker is done.
    void largeLogIsReadOffTheWindowThread()
    {
        QByteArray bytes;
        const QByteArray line = QByteArray("[12:00:00] [Render thread/INFO]: ") + QByteArray(60, 'x') + '\n';
        while (bytes.size() + line.size() <= 8 * 1024 * 1024)
            bytes += line;
        writeFile(m_instance->gameRoot() + "/logs/large.log", bytes);
        m_instance->settings()->set("ConsoleMaxLines", 200000);
        auto page = instanceLogs();
        page->reload();
        QVERIFY(page->isReadingForTests());
        QVERIFY(viewText(page.get()).isEmpty());
        QVERIFY(readDone(page.get()));
        auto* view = child<LogView>(page.get(), "text");
        QCOMPARE(view->model()->rowCount(), int(bytes.size() / line.size()));
    }

    // Reading again before the first read ends shows only the second file.
    void newerReadWins()
    {
        writeFile(m_instance->gameRoot() + "/logs/first.log", QByteArray("first\n").repeated(200000));
        writeFile(m_instance->gameRoot() + "/logs/second.log", "second\n");
        touchAt(m_instance->gameRoot() + "/logs/second.log", 100);
        auto page = std::make_unique<OtherLogsPage>("logs", "Other Logs", "Other-Logs", otherLogsServices(), m_instance.get());
        page->opened();
        auto* box = child<QComboBox>(page.get(), "selectLogBox");
        QCOMPARE(box->currentText(), QString("logs/first.log"));
        box->setCurrentIndex(box->findText("logs/second.log"));
        QVERIFY(readDone(page.get()));
        QCOMPARE(viewText(page.get()), QString("second\n"));
    }

    void deleteAll_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("listInText");
        QTest::newRow("5 files listed in the question") << 5 << true;
        QTest::newRow("6 files in the details") << 6 << false;
    }

    void deleteAll()
    {
        QFETCH(int, files);
        for (int i = 0; i < files; ++i)
            writeFile(m_instance->gameRoot() + QString("/logs/f%1.log").arg(i), "x\n");
        auto page = instanceLogs();
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Cleanup", QMessageBox::Ok } };
        child<QPushButton>(page.get(), "btnClean")->click();
        QTRY_COMPARE(QDir(m_instance->gameRoot() + "/logs").entryList(QDir::Files).size(), 0);
        QCOMPARE(boxes.titles(), QStringList{ "Confirm Cleanup" });
        const SeenDialog& seen = boxes.seen.first();
        QCOMPARE(seen.format, Qt::PlainText);
        QFETCH(bool, listInText);
        if (listInText) {
            QVERIFY(seen.text.startsWith("Are you sure you want to delete all these files?\n"));
            QVERIFY(seen.text.contains("logs/f4.log"));
        } else {
            QCOMPARE(seen.text, QString("Are you sure you want to delete all log files?"));
            QVERIFY(seen.detailedText.contains("logs/f5.log"));
        }
        QCOMPARE(QDir(m_instance->gameRoot() + "/logs").entryList(QDir::Files).size(), 0);
    }

    void deleteAllFailures_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("listInText");
        QTest::newRow("5 failures listed") << 5 << true;
        QTest::newRow("6 failures in the details") << 6 << false;
    }

    void deleteAllFailures()
    {
        if (::geteuid() == 0)
            QSKIP("a read-only folder does not stop root");
        QFETCH(int, files);
        const QString logs = m_instance->gameRoot() + "/logs";
        for (int i = 0; i < files; ++i)
            writeFile(logs + QString("/f%1.log").arg(i), "x\n");
        QFile::setPermissions(logs, QFile::ReadOwner | QFile::ExeOwner);
        // A trash that cannot be made.
        qputenv("XDG_DATA_HOME", "/proc/none");
        auto page = instanceLogs();
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Cleanup", QMessageBox::Ok }, { "Error", QMessageBox::Ok } };
        child<QPushButton>(page.get(), "btnClean")->click();
        QTRY_COMPARE(boxes.titles(), (QStringList{ "Confirm Cleanup", "Error" }));
        qputenv("XDG_DATA_HOME", m_dir.filePath("xdg-data").toUtf8());
        QFile::setPermissions(logs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const SeenDialog& error = boxes.seen.last();
        QFETCH(bool, listInText);
        if (listInText) {
            QVERIFY(error.text.startsWith("Couldn't delete some files:\n"));
        } else {
            QCOMPARE(error.text, QString("Couldn't delete some files!"));
            QCOMPARE(error.detailedText.split('\n').size(), files);
        }
    }

    void unopenableFileNamesIt()
    {
        if (::geteuid() == 0)
            QSKIP("an unreadable file is readable to root");
        const QString path = m_instance->gameRoot() + "/logs/locked.log";
        writeFile(path, "secret\n");
        auto page = instanceLogs();
        // Unwatched: the folder's change would drop the unreadable file from the list before the read ends.
        page->closed();
        QFile::setPermissions(path, QFileDevice::Permissions());
        DialogAnswers boxes;
        page->reload();
        QTRY_COMPARE(boxes.titles(), QStringList{ "Error" });
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(boxes.seen.first().text.startsWith("Unable to open logs/locked.log for reading: "));
    }

    void watcherKeepsSelection()
    {
        writeFile(m_instance->gameRoot() + "/logs/a.log", "a\n");
        writeFile(m_instance->gameRoot() + "/logs/b.log", "b\n");
        touchAt(m_instance->gameRoot() + "/logs/a.log", 100);
        auto page = instanceLogs();
        auto* box = child<QComboBox>(page.get(), "selectLogBox");
        box->setCurrentIndex(box->findText("logs/a.log"));
        QVERIFY(readDone(page.get()));
        QCOMPARE(viewText(page.get()), QString("a\n"));
        writeFile(m_instance->gameRoot() + "/logs/c.log", "c\n");
        QTRY_COMPARE(box->count(), 3);
        QVERIFY(readDone(page.get()));
        QCOMPARE(box->currentText(), QString("logs/a.log"));
        QCOMPARE(viewText(page.get()), QString("a\n"));
        page->closed();
    }

    // The launcher's own logs

    void launcherLevels_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("level");
        QTest::newRow("warning") << "   12.345 Warning: careful" << int(MessageLevel::Warning);
        QTest::newRow("no level word") << "plain text: here" << int(MessageLevel::Unknown);
    }

    void launcherLevels()
    {
        QFETCH(QString, line);
        writeFile(m_data + "/logs/launcher.log", line.toUtf8() + "\n");
        OtherLogsPage page("launcher-logs", "Launcher Logs", "Launcher-Logs", otherLogsServices());
        page.opened();
        auto* box = child<QComboBox>(&page, "selectLogBox");
        box->setCurrentIndex(box->findText("logs/launcher.log"));
        QVERIFY(readDone(&page));
        auto* proxy = child<LogView>(&page, "text")->model();
        QCOMPARE(proxy->data(proxy->index(0, 0)).toString(), line);
        QTEST(proxy->data(proxy->index(0, 0), Qt::UserRole).toInt(), "level");
    }

    void currentLogsReadsClear()
    {
        LogModel launcherLog;
        launcherLog.append(MessageLevel::Info, "launcher started");
        m_services.logModel = &launcherLog;
        ViewLogWindow* window = new ViewLogWindow({ .instances = &m_instanceServices, .instanceWindow = &m_services, .themes = ThemeServices::get() });
        QPointer<ViewLogWindow> guard(window);
        QCOMPARE(window->windowTitle(), QString("View Launcher Logs"));
        QVERIFY(window->minimumWidth() >= 657 && window->minimumHeight() >= 538);
        auto* page = window->page();
        QCOMPARE(child<QComboBox>(page, "selectLogBox")->currentText(), QString("Current logs"));
        QCOMPARE(child<QPushButton>(page, "btnReload")->text(), QString("Clear"));
        QVERIFY(!child<QPushButton>(page, "btnDelete")->isEnabled());
        QVERIFY(!child<QPushButton>(page, "btnClean")->isEnabled());
        QVERIFY(viewText(page).contains("launcher started"));
        launcherLog.append(MessageLevel::Info, "live line");
        QTRY_VERIFY(viewText(page).contains("live line"));
        child<QPushButton>(page, "btnReload")->click();
        QCOMPARE(launcherLog.rowCount(), 0);

        // A new file shows up in the selector while the window is open.
        writeFile(m_data + "/logs/new.log", "n\n");
        QTRY_COMPARE(child<QComboBox>(page, "selectLogBox")->count(), 2);
        QCOMPARE(child<QComboBox>(page, "selectLogBox")->currentText(), QString("Current logs"));

        QSignalSpy closing(window, &ViewLogWindow::isClosing);
        window->close();
        QCOMPARE(closing.size(), 1);
        QTRY_VERIFY(!guard);
        m_services.logModel = nullptr;
    }
};

QTEST_MAIN(LogPagesTest)
#include "LogPagesTest.moc"
