/*
 * Installs a pack at 1.0 and updates it to 2.0 through the import task, holding one of the two
 * update questions open on the way. The prompts of the environment keep the held question's
 * callback, and the test calls it later with the answer it wants. One test answers so that the
 * update goes on, the other answers Cancel. Both then look at the installed override file, the
 * instance's name and the number of instance folders, for each platform and each question.
 */
#include "PackFixtures.h"

using namespace pack_fixtures;

namespace {

enum class Platform { Modrinth, Flame };
enum class Question { UpdateOrCreate, Rename };

}  // namespace

// The questions of a pack update ("update or create", "rename") as both
// creation tasks ask them: the task waits for the answer without blocking,
// goes on once answered, and is cancelled when the answer never comes.
class UpdateQuestionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;

    // The pack at `version`, whose one override file holds `version` too.
    QString pack(Platform platform, const QString& version)
    {
        // After an install this file is config/version.txt in the game root, so its content tells
        // which version is really installed, independent of the instance's name.
        const QList<Fixture::Entry> overrides{ Fixture::file("overrides/config/version.txt", version.toUtf8()) };
        return platform == Platform::Modrinth ? m_env->mrpack("Pack", version, {}, overrides)
                                              : m_env->curseForgePack("Pack", version, {}, overrides);
    }

    // Installs version 1.0 as "Pack 1.0" and starts the update to 2.0 of it.
    std::unique_ptr<Task> startUpdate(Platform platform)
    {
        const auto first = m_env->import(QUrl::fromLocalFile(pack(platform, "1.0")), "Pack 1.0");
        // QVERIFY cannot be used here, since it returns without a value and this helper has to
        // return a task.
        if (!first.succeeded)
            qFatal("the first install failed: %s", qPrintable(first.reason));
        // The list is read again so that at(0) is the instance just installed; its id is needed
        // for the next step.
        m_env->list->loadList();
        // Naming the installed instance here ties the second import to it as an update.
        const QMap<QString, QString> info{ { "original_instance_id", m_env->list->at(0)->id() } };
        auto* task = new InstanceImportTask(QUrl::fromLocalFile(pack(platform, "2.0")), false, nullptr, info);
        // This name differs from the installed "Pack 1.0", so the name seen at the end shows
        // whether the rename took place.
        task->setPackName("Pack 2.0", QString());
        task->setIcon("default");
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        staging->start();
        return staging;
    }

    QString installedVersion() const
    {
        return QString::fromUtf8(TestFiles::read(m_env->list->at(0)->gameRoot() + "/config/version.txt"));
    }

    bool held(Question question) const
    {
        // The prompts hold a callback while its question is open, so a callback that is set means
        // the question was asked and still waits.
        return question == Question::UpdateOrCreate ? bool(m_env->instancePrompts.heldUpdate)
                                                    : bool(m_env->instancePrompts.heldRename);
    }

    static void rows()
    {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<Question>("question");
        QTest::newRow("modrinth, update or create") << Platform::Modrinth << Question::UpdateOrCreate;
        QTest::newRow("modrinth, rename") << Platform::Modrinth << Question::Rename;
        QTest::newRow("curseforge, update or create") << Platform::Flame << Question::UpdateOrCreate;
        QTest::newRow("curseforge, rename") << Platform::Flame << Question::Rename;
    }

private slots:
    void init()
    {
        // Runs before each data row, so every row starts with an environment that has no instances
        // from the row before.
        m_env = std::make_unique<PackEnvironment>();
        m_env->api.setHandler(answerModrinthLookup);
    }
    void cleanup() { m_env.reset(); }

    void goesOnWhenAnswered_data() { rows(); }

    void goesOnWhenAnswered()
    {
        QFETCH(Platform, platform);
        QFETCH(Question, question);
        auto& prompts = m_env->instancePrompts;
        // Answers the rename question in the rows that hold only the other one; where rename is
        // held, the test gives the answer itself.
        prompts.rename = RenameChoice::Change;
        prompts.holdUpdate = question == Question::UpdateOrCreate;
        prompts.holdRename = question == Question::Rename;
        auto staging = startUpdate(platform);
        QSignalSpy finished(staging.get(), &Task::finished);
        // The question is open while the event loop runs on: nothing waits inside the task.
        QTRY_VERIFY_WITH_TIMEOUT(held(question), 20000);
        QVERIFY(staging->isRunning());
        QVERIFY(finished.isEmpty());
        // The old file must still be in place while the question is open, so nothing is replaced
        // before the answer.
        QCOMPARE(installedVersion(), QStringLiteral("1.0"));

        if (question == Question::UpdateOrCreate)
            prompts.heldUpdate(UpdateChoice::Update);
        else
            prompts.heldRename(RenameChoice::Change);
        // Waits for a signal still to come, so the update has to finish from the event loop and
        // not inside the answer call.
        QVERIFY(finished.wait(20000));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        // One folder means the update took the place of the old instance and did not add a second
        // one beside it.
        QCOMPARE(m_env->instanceFolders().size(), 1);
        QCOMPARE(installedVersion(), QStringLiteral("2.0"));
        QCOMPARE(prompts.renameAsked, 1);
        QCOMPARE(m_env->list->at(0)->name(), QStringLiteral("Pack 2.0"));
    }

    // What a box whose window was closed answers: the update is cancelled and
    // the installed instance stays as it was.
    void unansweredQuestionCancels_data() { rows(); }

    void unansweredQuestionCancels()
    {
        QFETCH(Platform, platform);
        QFETCH(Question, question);
        auto& prompts = m_env->instancePrompts;
        prompts.holdUpdate = question == Question::UpdateOrCreate;
        prompts.holdRename = question == Question::Rename;
        auto staging = startUpdate(platform);
        QSignalSpy aborted(staging.get(), &Task::aborted);
        QSignalSpy finished(staging.get(), &Task::finished);
        QTRY_VERIFY_WITH_TIMEOUT(held(question), 20000);

        if (question == Question::UpdateOrCreate)
            prompts.heldUpdate(UpdateChoice::Cancel);
        else
            prompts.heldRename(RenameChoice::Cancel);
        // The cancel may end the task inside the callback, and wait() sees only later signals, so
        // the count is checked first.
        QVERIFY(finished.count() == 1 || finished.wait(20000));
        // A cancelled update reports both aborted and finished; the checks below then expect one
        // folder with the old file and the old name.
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(m_env->instanceFolders().size(), 1);
        QCOMPARE(installedVersion(), QStringLiteral("1.0"));
        QCOMPARE(m_env->list->at(0)->name(), QStringLiteral("Pack 1.0"));
    }
};

QTEST_MAIN(UpdateQuestionsTest)
#include "UpdateQuestionsTest.moc"
