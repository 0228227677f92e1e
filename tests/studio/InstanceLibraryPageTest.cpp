/*
 * Drives the instance library page through its own widgets, against a small set of instances on
 * disk, and checks both the rows it shows and the feature values it leaves behind. Tests that
 * change something pick a row by id, click a button by its caption and let the feature changes
 * settle before comparing. A fake prompt answers the tag question and records what was asked. The
 * instances are rebuilt before each data row, so a toggled favourite or an edited tag does not
 * reach the next one.
 */
#include "studio/InstanceLibraryPage.h"
#include "support/FeatureChanges.h"
#include "studio/StudioServices.h"
#include "studio/StudioPrompts.h"

#include "ServerFixtures.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using Quorvale::Studio::InstanceLibraryPage;
using studiofixtures::StudioInstances;

namespace {

// The caption must match exactly and the first match wins; null means the page has no such button.
QPushButton* button(QWidget* page, const QString& text)
{
    for (QPushButton* candidate : page->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Reads the rows back as displayed, so the star, the name, the tags and the spaces between them
// all take part in a comparison.
QStringList rowsOf(const InstanceLibraryPage& page)
{
    QStringList rows;
    for (int i = 0; i < page.list->count(); ++i)
        rows.append(page.list->item(i)->text());
    return rows;
}

// Finds the row by the id kept under Qt::UserRole, because the row text changes with the star and
// the tags. QFAIL marks the test as failed and returns from this helper alone.
void select(InstanceLibraryPage& page, const QString& id)
{
    for (int i = 0; i < page.list->count(); ++i) {
        if (page.list->item(i)->data(Qt::UserRole).toString() == id) {
            page.list->setCurrentRow(i);
            return;
        }
    }
    QFAIL(qPrintable("no row for " + id));
}

}  // namespace

class InstanceLibraryPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StudioInstances> m_library;
    studiofixtures::FakePrompts m_prompts;
    // Keeps the fake in place for the whole run. It is declared after m_prompts, so it is
    // destroyed before the fake it points to.
    std::optional<Quorvale::Studio::StudioPrompts::Scoped> m_promptsScope;

private slots:
    void initTestCase()
    {
        m_promptsScope.emplace(&m_prompts);
    }
    void init()
    {
        // Dropped before the new set is made; a plain assignment would build the new one while the
        // old one still existed.
        m_library.reset();
        m_library = std::make_unique<StudioInstances>(QStringList{ "alpha", "beta", "gamma" });
        m_library->writeFeatures("alpha", { { "favorite", true }, { "tags", "Survival Modded" } });
        // The stored types are wrong here, a text and a number, and the page must show them as no
        // star and no tags. gamma gets no features at all.
        m_library->writeFeatures("beta", { { "favorite", "true" }, { "tags", 7 } });
        m_prompts.answers.clear();
        m_prompts.asked.clear();
        m_prompts.initialTexts.clear();
    }

    // Filled as it is built; a screen reader's bridge lays the rows out then.
    void rowsAskedForBeforeShowAreAsTallAsTheirItems()
    {
        const auto rows = studiofixtures::rowsAfterAnEarlyAsk(
            [] {
                return new InstanceLibraryPage({ .studio = Quorvale::Studio::StudioServices::get(),
                                                 .prompts = Quorvale::Studio::StudioPrompts::get() },
                                               nullptr, false);
            },
            "libraryList");
        // With a height of zero the next check would pass without proving anything.
        QVERIFY(rows.tall > 0);
        QVERIFY2(rows.pitch >= rows.tall, qPrintable(QString("rows %1 apart, items %2 tall").arg(rows.pitch).arg(rows.tall)));
    }

    void cleanup() { m_library.reset(); }

    // The rows put in the instance list's order (an instance's id is its name in lower case).
    QStringList inListOrder(QStringList rows) const
    {
        // Qt Test fills the _data tables before init() runs, when m_library is null, so the order
        // can only be applied from the test body.
        const QStringList ids = m_library->ids();
        // "★  Alpha  Survival Modded" loses its star, is trimmed and cut at the first space, which
        // leaves "Alpha" and then the id "alpha". remove() edits in place, hence the copy.
        const auto position = [&ids](const QString& row) {
            return ids.indexOf(QString(row).remove("★").trimmed().section(' ', 0, 0).toLower());
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const QString& a, const QString& b) { return position(a) < position(b); });
        return rows;
    }

    void rows_data()
    {
        QTest::addColumn<bool>("favouritesOnly");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows");
        // Two spaces stand between name and tags even when there are no tags, so those rows end in
        // blanks.
        QTest::newRow("all") << false << "" << QStringList{ "★  Alpha  Survival Modded", "Beta  ", "Gamma  " };
        QTest::newRow("favourites") << true << "" << QStringList{ "★  Alpha  Survival Modded" };
        QTest::newRow("tag in any case") << false << "sURVIVAL" << QStringList{ "★  Alpha  Survival Modded" };
        // The displayed row has two spaces after the name, so a plain search of the row text would
        // miss this one.
        QTest::newRow("across name and tags") << false << "alpha surv" << QStringList{ "★  Alpha  Survival Modded" };
        QTest::newRow("the star is not searched") << false << "★" << QStringList{};
        QTest::newRow("a name") << false << "gam" << QStringList{ "Gamma  " };
        QTest::newRow("favourites searched") << true << "gam" << QStringList{};
    }
    void rows()
    {
        QFETCH(bool, favouritesOnly);
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        InstanceLibraryPage page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, favouritesOnly);
        QCOMPARE(page.windowTitle(), favouritesOnly ? "Quorvale / Favorite instances" : "Quorvale / Instance search and tags");
        QCOMPARE(page.search->placeholderText(), "Search names and tags");
        page.search->setText(search);
        QCOMPARE(rowsOf(page), inListOrder(rows));
    }

    void toggleFavorite_data()
    {
        QTest::addColumn<bool>("favouritesOnly");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("favourites page drops the row") << true << QStringList{};
        QTest::newRow("search page loses the star") << false << QStringList{ "Alpha  Survival Modded", "Beta  ", "Gamma  " };
    }
    void toggleFavorite()
    {
        QFETCH(bool, favouritesOnly);
        QFETCH(QStringList, rows);
        InstanceLibraryPage page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, favouritesOnly);
        select(page, "alpha");
        button(&page, "TOGGLE FAVORITE")->click();
        // The rows and the stored values are compared only once the change made by the click has
        // settled.
        QVERIFY(settleFeatureChanges());
        QCOMPARE(rowsOf(page), inListOrder(rows));
        // The key stays, with the value false; a removed key would read as undefined and fail
        // here. The tags beside it must survive the write.
        QCOMPARE(m_library->features("alpha").value("favorite"), QJsonValue(false));
        QCOMPARE(m_library->features("alpha").value("tags").toString(), "Survival Modded");
    }

    void firstSetMakesTheStore()
    {
        QVERIFY(!m_library->hasFeatures("gamma"));
        InstanceLibraryPage page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, false);
        select(page, "gamma");
        button(&page, "TOGGLE FAVORITE")->click();
        QVERIFY(settleFeatureChanges());
        // No other key may appear. The extra parentheses keep the comma inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(m_library->features("gamma"), (QJsonObject{ { "favorite", true } }));
        QVERIFY(rowsOf(page).contains("★  Gamma  "));
    }

    void editTags_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QJsonValue>("stored");
        // The double space must be stored as typed, not tidied up.
        QTest::newRow("new tags") << std::optional<QString>("pvp  hard") << QJsonValue("pvp  hard");
        // No value stands for a cancelled prompt, which must stay distinct from the accepted but
        // empty text of the next row.
        QTest::newRow("cancel keeps the tags") << std::optional<QString>() << QJsonValue("Survival Modded");
        QTest::newRow("emptied field clears them") << std::optional<QString>("") << QJsonValue("");
    }
    void editTags()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QJsonValue, stored);
        InstanceLibraryPage page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, false);
        select(page, "alpha");
        m_prompts.answers = { answer };
        button(&page, "EDIT TAGS")->click();
        QVERIFY(settleFeatureChanges());
        QCOMPARE(m_prompts.asked, QStringList{ "Tags" });
        // The prompt has to open with the present tags, so that accepting it unchanged loses
        // nothing.
        QCOMPARE(m_prompts.initialTexts, QStringList{ "Survival Modded" });
        QCOMPARE(m_library->features("alpha").value("tags"), stored);
        QCOMPARE(m_library->features("alpha").value("favorite"), QJsonValue(true));
        QVERIFY(rowsOf(page).contains("★  Alpha  " + stored.toString()));
    }

    void editSelectedOpensTheVersionPage()
    {
        InstanceLibraryPage page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, false);
        // isVisible() is false for a page that was never shown, so the last check depends on this.
        page.show();
        select(page, "beta");
        button(&page, "EDIT SELECTED INSTANCE")->click();
        QCOMPARE(m_library->studio.calls, QStringList{ "instanceWindow beta version" });
        QVERIFY(page.isVisible());
    }

    void goneOrMissingRowDoesNothing()
    {
        InstanceLibraryPage page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, false);
        // Nothing has been selected by the test yet; the checks at the end cover these clicks as
        // well.
        for (const char* text : { "EDIT SELECTED INSTANCE", "EDIT TAGS", "TOGGLE FAVORITE" })
            button(&page, text)->click();
        select(page, "gamma");
        // Removed after it was selected, so the buttons meet an instance that is gone. Toggling
        // must not bring its folder back by writing features into it.
        m_library->remove("gamma");
        for (const char* text : { "EDIT SELECTED INSTANCE", "EDIT TAGS", "TOGGLE FAVORITE" })
            button(&page, text)->click();
        QVERIFY(m_prompts.asked.isEmpty());
        QVERIFY(m_library->studio.calls.isEmpty());
        QVERIFY(!QDir(m_library->root("gamma")).exists());
    }

    void noInstances()
    {
        m_library.reset();
        m_library = std::make_unique<StudioInstances>();
        InstanceLibraryPage page({ .studio = Quorvale::Studio::StudioServices::get(), .prompts = Quorvale::Studio::StudioPrompts::get() }, nullptr, false);
        QCOMPARE(page.list->count(), 0);
        for (const char* text : { "EDIT SELECTED INSTANCE", "EDIT TAGS", "TOGGLE FAVORITE" })
            button(&page, text)->click();
        QVERIFY(m_prompts.asked.isEmpty());
    }
};

// The pages are widgets, so this test needs the main that sets up a QApplication.
QTEST_MAIN(InstanceLibraryPageTest)
#include "InstanceLibraryPageTest.moc"
