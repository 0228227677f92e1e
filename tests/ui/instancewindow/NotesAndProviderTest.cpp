/*
 * Checks the list of pages that the provider builds for an instance, and how the notes page shows,
 * saves and pastes text. Each test gets an instance under a temporary folder, with recording
 * window services installed from init() until cleanup(). The provider tests own the pages they are
 * given and delete them, while the notes tests build their page directly and read the result back
 * from the instance after apply().
 */
#include "InstalledUiServices.h"
#include "RecordingWindowServices.h"
#include "game/GameFixtures.h"

#include "ui/pages/BasePage.h"
#include "ui/pages/instance/InstancePageProvider.h"
#include "ui/pages/instance/NotesPage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

class NotesAndProviderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before the instance that is built on it, so it is destroyed after it.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    RecordingWindowServices m_services;
    // Points at m_services, so it is declared later and goes first at destruction.
    std::unique_ptr<InstanceWindowServices::Scoped> m_installed;

    // Found by object name as well as type, so a rename of the widget must be followed here.
    static QTextEdit* editor(QWidget* page) { return page->findChild<QTextEdit*>("noteEditor"); }

private slots:
    void init()
    {
        const QString root = m_dir.filePath(QString("inst-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(root);
        // Replaces the settings of the previous test. The old instance, which used them, has
        // already been dropped by cleanup().
        m_global = game_fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        m_instance = game_fixtures::makeInstance(m_global.get(), root);
        QDir().mkpath(m_instance->gameRoot());
        // m_services lives through all tests, so its raw settings pointer has to be renewed each
        // time the settings are replaced.
        m_services.settings = m_global.get();
        m_installed = std::make_unique<InstanceWindowServices::Scoped>(&m_services);
    }

    void cleanup()
    {
        m_installed.reset();
        m_instance.reset();
    }

    void providerIdsAreUniqueAndOrdered()
    {
        InstancePageProvider provider(m_instance.get(), installedUiServices());
        QCOMPARE(provider.dialogTitle(), QString("Edit Instance (%1)").arg(m_instance->name()));
        const QList<BasePage*> pages = provider.getPages();
        QStringList ids;
        for (BasePage* page : pages)
            ids.append(page->id());
        // Duplicates collapse in the set, which makes it smaller than the list when an id occurs
        // twice.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        // The order check below accepts absent ids, so the presence of these two is checked
        // separately.
        QCOMPARE(ids.count("console"), 1);
        QCOMPARE(ids.count("logs"), 1);
        // The list keeps the fixed order of the pages that exist.
        const QStringList order = { "console", "version", "managed_pack", "mods", "coremods", "nilmods",
                                    "resourcepacks", "datapacks", "texturepacks", "shaderpacks", "notes",
                                    "worlds", "servers", "screenshots", "settings", "logs" };
        // Starting at -1 lets "console" at position 0 pass. An id missing from the list also gives
        // -1, which is never greater than last, so an unknown page fails. The run console 0,
        // version 1, mods 3 passes although 2 is skipped.
        int last = -1;
        for (const QString& id : ids) {
            const int position = order.indexOf(id);
            QVERIFY2(position > last, qPrintable(id));
            last = position;
        }
        for (BasePage* page : pages) {
            if (page->id() == "logs") {
                QCOMPARE(page->displayName(), QString("Other Logs"));
                QCOMPARE(page->helpPage(), QString("Other-Logs"));
            }
            if (page->id() == "console") {
                QCOMPARE(page->displayName(), QString("Minecraft Log"));
                QCOMPARE(page->helpPage(), QString("Minecraft-Logs"));
            }
            // BasePage is not deleted directly: the cast crosses to the widget side of the same
            // object.
            delete dynamic_cast<QWidget*>(page);
        }
    }

    void providerMakesNewPagesEachCall()
    {
        InstancePageProvider provider(m_instance.get(), installedUiServices());
        const QList<BasePage*> first = provider.getPages();
        const QList<BasePage*> second = provider.getPages();
        QCOMPARE(first.size(), second.size());
        // Both lists are still alive here, so equal pointers could only mean a shared page, not a
        // reused address.
        QVERIFY(first.first() != second.first());
        for (BasePage* page : first + second)
            delete dynamic_cast<QWidget*>(page);
    }

    void notes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty untouched") << QString() << QString() << QString();
        QTest::newRow("typed") << QString() << QString("remember the seed") << QString("remember the seed");
        // Without typing, apply() must leave the stored markup as it was.
        QTest::newRow("HTML untouched survives") << QString("<b>bold</b> note") << QString()
                                                 << QString("<b>bold</b> note");
        // One edit turns the whole note into plain text: the tags go and "bold" plus " more"
        // remains.
        QTest::newRow("HTML edited becomes plain") << QString("<b>bold</b>") << QString(" more")
                                                   << QString("bold more");
    }

    void notes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        m_instance->setNotes(stored);
        NotesPage page(m_instance.get());
        QCOMPARE(page.id(), QString("notes"));
        QCOMPARE(page.displayName(), QString("Notes"));
        QCOMPARE(page.helpPage(), QString("Notes"));
        QTextEdit* edit = editor(&page);
        // The untouched rows must send no input at all, not even a cursor move.
        if (!typed.isEmpty()) {
            // Typing at the start would give " morebold" instead of "bold more".
            edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(edit, typed);
        }
        QVERIFY(page.apply());
        QTEST(m_instance->notes(), "after");
    }

    void tabMovesFocusAndPasteIsPlain()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* page = new NotesPage(m_instance.get());
        // The layout hands the page to host, which deletes it on leaving the test.
        layout->addWidget(page);
        auto* next = new QLineEdit;
        layout->addWidget(next);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTextEdit* edit = editor(page);
        QVERIFY(edit->tabChangesFocus());
        QVERIFY(!edit->acceptRichText());
        // An exact comparison, so a flag added fails just as one removed does.
        QCOMPARE(int(edit->textInteractionFlags()), 31);

        // Offers both forms, so the editor has a real choice between the markup and the plain
        // text. The clipboard takes ownership of the object.
        auto* mime = new QMimeData;
        mime->setHtml("<b>loud</b>");
        mime->setText("loud");
        QApplication::clipboard()->setMimeData(mime);
        edit->setFocus();
        edit->paste();
        QVERIFY(!edit->toHtml().contains("font-weight:700") && !edit->toHtml().contains("font-weight:600"));
        QVERIFY(page->apply());
        QCOMPARE(m_instance->notes(), QString("loud"));
    }
};

QTEST_MAIN(NotesAndProviderTest)
#include "NotesAndProviderTest.moc"
