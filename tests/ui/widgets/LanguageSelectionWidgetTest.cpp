/*
 * Drives the language list, and the settings page that holds it, against a recording
 * SettingsServices, then checks which calls the widget made and what reached the settings object.
 * Before each test init() builds a new INI settings object and recorder and installs the recorder
 * through SettingsServices::Scoped; the tests pass installedUiServices().settings to the widget or
 * page they build. Selections are made by setting the view's current index, so the path runs from
 * view to widget to recorder. The recorder and the tests share one settings object, which lets a
 * test read back what was stored.
 */
#include "ui/widgets/LanguageSelectionWidget.h"

#include "InstalledUiServices.h"
#include "core/settings/INISettingsObject.h"
#include "ui/SettingsServices.h"
#include "ui/pages/global/LanguagePage.h"

#include <QCheckBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace languageselectionwidgettest {
// Records what the widget asks of the translations.
class LanguageSelectionWidgetRecordingServices : public SettingsServices {
public:
    // Borrowed, not owned. It must be set before setUseSystemLocale() runs, because that method
    // dereferences it; init() does this right after construction.
    SettingsObject* settings = nullptr;
    QStandardItemModel model;
    QString selected;
    // Log of the calls that change something, in the order they came, such as "select de_DE". The
    // read-only methods leave no entry, so an empty list means nothing was changed.
    QStringList calls;

    LanguageSelectionWidgetRecordingServices()
    {
        // The order here fixes the row numbers the tests use: 0 is de_DE, 1 is en_US, 2 is fr_FR.
        for (const char* key : { "de_DE", "en_US", "fr_FR" }) {
            auto* item = new QStandardItem(QLatin1String(key));
            // selectedLanguageIndex() searches this role, so a row without it could not be found
            // as the selected language.
            item->setData(QLatin1String(key), Qt::UserRole);
            model.appendRow({ item, new QStandardItem(QStringLiteral("100%")) });
        }
    }
    SettingsObject* globalSettings() override { return settings; }
    QAbstractItemModel* translations() override { return &model; }
    bool selectLanguage(const QString& key) override
    {
        calls << QStringLiteral("select ") + key;
        selected = key;
        return true;
    }
    void updateLanguage(const QString& key) override { calls << QStringLiteral("update ") + key; }
    QModelIndex selectedLanguageIndex() override
    {
        // Looks from the first row for at most one exact match. A key with no row, such as
        // "xx_XX", gives an empty result and so an invalid index, which means no current row.
        const auto found = model.match(model.index(0, 0), Qt::UserRole, selected, 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    QString selectedLanguage() override { return selected; }
    void setUseSystemLocale(bool use) override
    {
        // The bool is formatted as a number, so true is logged as "locale 1".
        calls << QStringLiteral("locale %1").arg(use);
        settings->set(QStringLiteral("UseSystemLocale"), use);
    }
};
}  // namespace languageselectionwidgettest

using namespace languageselectionwidgettest;

class LanguageSelectionWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the guard goes first, then the services it refers
    // to, then the settings those services point at. Keep this order when adding members.
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<LanguageSelectionWidgetRecordingServices> m_services;
    std::optional<SettingsServices::Scoped> m_guard;

    // Takes a plain QWidget so that it serves the widget itself and the LanguagePage around it;
    // findChild() searches all levels below.
    QTreeView* view(QWidget& widget) { return widget.findChild<QTreeView*>(QStringLiteral("languageView")); }

private slots:
    void init()
    {
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath(QStringLiteral("launcher.cfg")));
        m_settings->registerSetting(QStringLiteral("Language"), QString());
        m_settings->registerSetting(QStringLiteral("UseSystemLocale"), false);
        m_services = std::make_unique<LanguageSelectionWidgetRecordingServices>();
        m_services->settings = m_settings.get();
        // Makes row 1 the selected row at the start of each test, so moves to row 0 or 2 are
        // changes and a move to row 1 is not.
        m_services->selected = QStringLiteral("en_US");
        m_guard.emplace(m_services.get());
    }

    void cleanup()
    {
        // Users go before what they use: the guard refers to the services, and the services hold a
        // raw pointer to the settings. Removing the file keeps a language stored by one test from
        // being read by the next, as the directory outlives them all.
        m_guard.reset();
        m_services.reset();
        m_settings.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("launcher.cfg")));
    }

    void buildingSelectsNothing()
    {
        LanguageSelectionWidget widget({ .settings = installedUiServices().settings });
        QCOMPARE(widget.selectedLanguageKey(), QStringLiteral("en_US"));
        QVERIFY(m_services->calls.isEmpty());
    }

    void noTranslationsModel()
    {
        // Overrides the settings only, so translations() stays at the base class behaviour and the
        // widget has to cope with that by reporting an empty key.
        struct Bare : SettingsServices {
            SettingsObject* settings = nullptr;
            SettingsObject* globalSettings() override { return settings; }
        } bare;
        bare.settings = m_settings.get();
        // Local to the test, so this inner installation ends before cleanup() drops the outer one.
        const SettingsServices::Scoped installed(&bare);
        LanguageSelectionWidget widget({ .settings = installedUiServices().settings });
        QCOMPARE(widget.selectedLanguageKey(), QString());
    }

    // Offline, before the translations index came, the list is empty: a note
    // says why in its place, and the list comes back with its first rows.
    void emptyListSaysWhy()
    {
        const QList<QList<QStandardItem*>> rows = [this] {
            QList<QList<QStandardItem*>> taken;
            // Takes row 0 each time, as the others move up, which keeps the order. takeRow() hands
            // over the items, and the same items go back into the model below.
            while (m_services->model.rowCount() > 0)
                taken << m_services->model.takeRow(0);
            return taken;
        }();
        LanguageSelectionWidget widget({ .settings = installedUiServices().settings });
        widget.retranslate();
        widget.show();
        // isVisible() is true only when the parents are shown too, so the window has to be up
        // before the checks.
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        auto* note = widget.findChild<QLabel*>(QStringLiteral("languagesEmptyNote"));
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains(QStringLiteral("translations server")));
        QVERIFY(!view(widget)->isVisible());
        for (const QList<QStandardItem*>& row : rows)
            m_services->model.appendRow(row);
        // No events are processed after the rows are appended, so the swap has to happen directly
        // in answer to the model's signals.
        QVERIFY(view(widget)->isVisible());
        QVERIFY(!note->isVisible());
    }

    void sameRowDoesNothing()
    {
        LanguageSelectionWidget widget({ .settings = installedUiServices().settings });
        view(widget)->setCurrentIndex(m_services->model.index(1, 0));
        QVERIFY(m_services->calls.isEmpty());
    }

    void newRowSelectsThenUpdates()
    {
        LanguageSelectionWidget widget({ .settings = installedUiServices().settings });
        // Starting from row 1, both moves are real changes, and each must give a select followed
        // by an update for the same key. Building the widget logs nothing, so exactly four entries
        // are expected.
        view(widget)->setCurrentIndex(m_services->model.index(0, 0));
        view(widget)->setCurrentIndex(m_services->model.index(2, 0));
        QCOMPARE(m_services->calls,
                 (QStringList{ QStringLiteral("select de_DE"), QStringLiteral("update de_DE"), QStringLiteral("select fr_FR"),
                               QStringLiteral("update fr_FR") }));
    }

    void regionalStandardsStoredAtOnce()
    {
        LanguagePage page({ .settings = installedUiServices().settings });
        // apply() is not called here: toggling the box alone must store the value, which starts as
        // false.
        page.findChild<QCheckBox*>(QStringLiteral("formatCheckbox"))->setChecked(true);
        QCOMPARE(m_settings->get(QStringLiteral("UseSystemLocale")).toBool(), true);
    }

    void applyStoresTheKeyAndReselects()
    {
        LanguagePage page({ .settings = installedUiServices().settings });
        view(page)->setCurrentIndex(m_services->model.index(2, 0));
        // Drops the entries made by choosing the row, so that whatever is in the list afterwards
        // comes from apply().
        m_services->calls.clear();
        QVERIFY(page.apply());
        QCOMPARE(m_settings->get(QStringLiteral("Language")).toString(), QStringLiteral("fr_FR"));
        // The stored language comes back as the row already current: no second selection.
        QVERIFY(m_services->calls.isEmpty());
    }

    void noCurrentRowStoresEmpty()
    {
        m_settings->set(QStringLiteral("Language"), QStringLiteral("de_DE"));
        // No row has this key, so the page opens without a current row. The stored "de_DE" shows
        // that apply() really overwrites the value with an empty one.
        m_services->selected = QStringLiteral("xx_XX");
        LanguagePage page({ .settings = installedUiServices().settings });
        QVERIFY(page.apply());
        QCOMPARE(m_settings->get(QStringLiteral("Language")).toString(), QString());
    }
};

QTEST_MAIN(LanguageSelectionWidgetTest)
#include "LanguageSelectionWidgetTest.moc"
