#include "InstalledUiServices.h"
#include "ui/pages/modplatform/flame/FlamePage.h"
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"

#include "DialogAnswers.h"
#include "MetaTree.h"
#include "NewInstancePagesFixture.h"
#include "RecordingJobFailurePrompt.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/MetaVersionList.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/ModpackListModelBase.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The modpack pages of the new instance dialog behind the page the player
// looks at, with the services failing: nothing of theirs comes forward.
class BackgroundPagesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<NewInstancePagesFixture> m_f;

    static ModpackListModelBase* modelOf(NewInstanceDialog& dialog, const QString& id)
    {
        auto* page = dynamic_cast<QWidget*>(dialog.findChild<PageContainer*>()->getPage(id));
        return page ? page->findChild<ModpackListModelBase*>() : nullptr;
    }

private slots:
    void init()
    {
        m_f = std::make_unique<NewInstancePagesFixture>();
        QVERIFY(m_f->ok());
        MetaTree::gameWithLoaders().serve(m_f->meta.net.server);
        m_f->services.searchStatus = 500;
    }
    void cleanup() { m_f.reset(); }

    // The game's version list loads again (the Custom page's refresh, a
    // metadata update): the hidden pages' filters refill, and used to search
    // and ask about the failure in a box over the Custom page.
    void hiddenPagesNeitherSearchNorAsk()
    {
        NewInstancePageMakers builtIn;
        NewInstancePageMakers::Scoped installed(&builtIn);
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::Scoped promptInstalled(&prompt);
        DialogAnswers answers;
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.show();
        QCOMPARE(dialog.findChild<PageContainer*>()->selectedPage()->id(), QString("vanilla"));
        auto list = Meta::MetaEnvironment::get()->metadataIndex()->get("net.minecraft");
        for (bool force : { false, true }) {
            Task::Ptr load = list->getLoadTask(force);
            QSignalSpy finished(load.get(), &Task::finished);
            load->start();
            QVERIFY(finished.wait(10000));
            QCoreApplication::processEvents();
        }
        for (const QString id : { "modrinth", "flame" }) {
            QVERIFY(modelOf(dialog, id));
            QVERIFY2(!modelOf(dialog, id)->activeSearchTask(), qPrintable(id));
        }
        QCOMPARE(m_f->services.count("/modrinth/search"), 0);
        QVERIFY(prompt.reports.isEmpty());

        // Shown, the page searches; left while its search runs, it no longer
        // asks, and its failure waits on it in words.
        dialog.selectPage("modrinth");
        QVERIFY(modelOf(dialog, "modrinth")->activeSearchTask());
        dialog.selectPage("vanilla");
        auto* failure = dynamic_cast<QWidget*>(dialog.findChild<PageContainer*>()->getPage("modrinth"))
                            ->findChild<QLabel*>("searchFailedLabel");
        QVERIFY(failure);
        QTRY_VERIFY_WITH_TIMEOUT(!modelOf(dialog, "modrinth")->activeSearchTask(), 10000);
        QVERIFY(prompt.reports.isEmpty());
        QVERIFY(answers.openedDialogs.isEmpty());
        QCOMPARE(failure->text(), QString("Could not load modpacks. Check the connection, then search again."));
        QVERIFY(failure->toolTip().contains("/modrinth/search"));
        dialog.selectPage("modrinth");
        QVERIFY(failure->isVisible());
    }
};

QTEST_MAIN(BackgroundPagesTest)
#include "BackgroundPagesTest.moc"
