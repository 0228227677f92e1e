/*
 * Checks how a settings page for service addresses, keys and a paste host loads stored values,
 * filters typing and writes back. Tests build the page over settings from init(), find its widgets
 * by object name, change them and call apply(), then read the settings or the widgets. The page
 * gets its settings through installedUiServices(), so the fake services must be installed before a
 * page is built and withdrawn only after it is gone. Page objects are locals of the tests, which
 * gives that order.
 */
#include "InstalledUiServices.h"
#include "SettingsFixtures.h"

#include "buildconfig/BuildConfig.h"
#include "net/PasteUpload.h"
#include "ui/pages/global/APIPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace settings_fixtures;

class APIPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned here and lent to m_fake as a raw pointer, so it has to be released last.
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<FakeSettingsServices> m_fake;
    // An optional, so that the installation can begin in init() and end in cleanup() instead of
    // lasting as long as the test object.
    std::optional<SettingsServices::Scoped> m_installed;

    // Looks through all descendants for a widget with both this type and this object name. The
    // result is null if none matches and callers use it unchecked, so a widget renamed in the page
    // must be renamed here too.
    template <class T>
    static T* child(QWidget& page, const char* name)
    {
        return page.findChild<T*>(QLatin1String(name));
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so rows do not
    // share a settings object.
    void init()
    {
        m_settings = makeGlobalSettings(settingsPath(m_dir));
        m_fake = std::make_unique<FakeSettingsServices>();
        m_fake->settings = m_settings.get();
        m_installed.emplace(m_fake.get());
    }

    void cleanup()
    {
        // Undoes init() backwards: the installation points at the fake, and the fake points at the
        // settings.
        m_installed.reset();
        m_fake.reset();
        m_settings.reset();
    }

    void serverAddressNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Plain http to a remote host is raised to https and gets a closing slash; the three
        // loopback rows below keep http and gain only the slash.
        QTest::newRow("remote http") << "http://meta.example.test/meta" << "https://meta.example.test/meta/";
        QTest::newRow("localhost") << "http://localhost/meta" << "http://localhost/meta/";
        QTest::newRow("127.0.0.1") << "http://127.0.0.1:8080/meta" << "http://127.0.0.1:8080/meta/";
        QTest::newRow("::1") << "http://[::1]/meta" << "http://[::1]/meta/";
        QTest::newRow("no path") << "https://meta.example.test" << "https://meta.example.test/";
        QTest::newRow("trailing slash") << "https://meta.example.test/v1/" << "https://meta.example.test/v1/";
        // Without a full scheme there is nothing to raise, so "htt" only gains the slash.
        QTest::newRow("unfinished") << "htt" << "htt/";
        // An empty field must stay empty: a slash added here would turn "no override" into the
        // override "/".
        QTest::newRow("empty") << "" << "";
    }

    void serverAddressNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        APIPage page({ .settings = installedUiServices().settings });
        for (const char* name : { "metaURL", "resourceURL", "legacyFMLLibsURL" })
            child<QLineEdit>(page, name)->setText(typed);
        page.apply();
        for (const char* key : { "MetaURLOverride", "ResourceURLOverride", "LegacyFMLLibsURLOverride" })
            QCOMPARE(m_settings->get(QLatin1String(key)).toString(), stored);
        // Only the stored value is normalised; the field goes on showing what was typed.
        QCOMPARE(child<QLineEdit>(page, "metaURL")->text(), typed);
    }

    // The paste address does not follow the rule of the three fields above: remote http stays http
    // and no slash is added.
    void pasteBaseStoredAsTyped()
    {
        APIPage page({ .settings = installedUiServices().settings });
        child<QLineEdit>(page, "baseURLEntry")->setText(QStringLiteral("http://paste.example.test"));
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("PastebinCustomAPIBase")).toString(), QStringLiteral("http://paste.example.test"));
    }

    void refusedKeystrokes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("kept");
        QTest::newRow("capital H") << "metaURL" << "H" << "";
        QTest::newRow("f first") << "baseURLEntry" << "f" << "";
        QTest::newRow("h first") << "resourceURL" << "h" << "h";
        // A refused key is dropped without losing the earlier ones: "abcD" leaves "abc".
        QTest::newRow("capital hex") << "msaClientID" << "abcD" << "abc";
        // Eight digits are not yet a whole id, but typing has to pass through such states, so they
        // are kept, and apply() stores them too.
        QTest::newRow("partial id") << "msaClientID" << "0123abcd" << "0123abcd";
    }

    void refusedKeystrokes()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, kept);
        APIPage page({ .settings = installedUiServices().settings });
        page.show();
        auto* edit = page.findChild<QLineEdit*>(field);
        edit->setFocus();
        // Real key events are needed, because a validator does not stop setText().
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), kept);
        page.apply();
        // Address fields can change on their way to the settings, as "htt" becomes "htt/" above,
        // so only the id is compared with the text kept.
        if (field == QLatin1String("msaClientID"))
            QCOMPARE(m_settings->get(QStringLiteral("MSAClientIDOverride")).toString(), kept);
    }

    void pasteBaseNote()
    {
        m_settings->set(QStringLiteral("PastebinCustomAPIBase"), QStringLiteral("https://paste.example.test/"));
        APIPage page({ .settings = installedUiServices().settings });
        // isVisible() is false for any child of a window that is not shown, so the checks on the
        // note need this.
        page.show();
        auto* kinds = child<QComboBox>(page, "pasteTypeComboBox");
        auto* note = child<QLabel>(page, "baseURLNote");
        auto* base = child<QLineEdit>(page, "baseURLEntry");
        // The row selected on load is the reference, here row 0: rows 2 and 1 bring the note up,
        // and going back to 0 hides it.
        QVERIFY(!note->isVisible());
        kinds->setCurrentIndex(2);
        QVERIFY(note->isVisible());
        kinds->setCurrentIndex(0);
        QVERIFY(!note->isVisible());
        kinds->setCurrentIndex(1);
        QVERIFY(note->isVisible());
        // Editing hides it and makes the current kind the reference.
        base->setFocus();
        // Removes the closing slash of the address while row 1 is selected. Row 1 is the reference
        // from then on, so row 0 now shows the note.
        QTest::keyClick(base, Qt::Key_Backspace);
        QVERIFY(!note->isVisible());
        kinds->setCurrentIndex(0);
        QVERIFY(note->isVisible());
        kinds->setCurrentIndex(1);
        QVERIFY(!note->isVisible());
        // With the field empty a change of kind leaves the note as it was.
        base->clear();
        kinds->setCurrentIndex(3);
        QVERIFY(!note->isVisible());
    }

    void placeholderFollowsTheKind()
    {
        APIPage page({ .settings = installedUiServices().settings });
        auto* kinds = child<QComboBox>(page, "pasteTypeComboBox");
        auto* base = child<QLineEdit>(page, "baseURLEntry");
        for (int row = 0; row < kinds->count(); ++row) {
            kinds->setCurrentIndex(row);
            // The placeholder is looked up by the type in the item data, not by the row number, as
            // the two differ.
            QCOMPARE(base->placeholderText(), PasteUpload::Type(kinds->itemData(row).toInt()).defaultBase());
        }
        QCOMPARE(kinds->itemText(3), QStringLiteral("hastebin"));
        QCOMPARE(child<QLineEdit>(page, "userAgentLineEdit")->placeholderText(), BuildConfig.userAgent);
        QCOMPARE(child<QLineEdit>(page, "metaURL")->placeholderText(), BuildConfig.metaUrl);
    }

    void unknownKindSelectsTheFirstRow()
    {
        // No row carries type 7, so the page falls back to row 0 and drops the stored address with
        // it. Applying then writes the fallback: type 3, the one row 0 stands for, and an empty
        // address.
        m_settings->set(QStringLiteral("PastebinType"), 7);
        m_settings->set(QStringLiteral("PastebinCustomAPIBase"), QStringLiteral("https://paste.example.test/"));
        APIPage page({ .settings = installedUiServices().settings });
        QCOMPARE(child<QComboBox>(page, "pasteTypeComboBox")->currentIndex(), 0);
        QVERIFY(child<QLineEdit>(page, "baseURLEntry")->text().isEmpty());
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("PastebinType")).toInt(), 3);
        QCOMPARE(m_settings->get(QStringLiteral("PastebinCustomAPIBase")).toString(), QString());
    }

    void fallbackStoredAsCheckState_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("stored");
        // The setting holds a Qt::CheckState, not a bool: 0 is unchecked, 2 is checked, and 1
        // would mean partially checked.
        QTest::newRow("unchecked") << false << 0;
        QTest::newRow("checked") << true << 2;
    }

    void fallbackStoredAsCheckState()
    {
        QFETCH(bool, checked);
        QFETCH(int, stored);
        APIPage page({ .settings = installedUiServices().settings });
        auto* box = child<QCheckBox>(page, "FallbackMRBlockedMods");
        // Checked must be the default. The second row relies on it after the first has stored 0,
        // so nothing may carry over between rows.
        QVERIFY(box->isChecked());
        box->setChecked(checked);
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("FallbackMRBlockedMods")).toInt(), stored);
        // A second page shows that the number written is also read back as the same state.
        APIPage again({ .settings = installedUiServices().settings });
        QCOMPARE(child<QCheckBox>(again, "FallbackMRBlockedMods")->isChecked(), checked);
    }

    void keysAreMasked()
    {
        APIPage page({ .settings = installedUiServices().settings });
        QCOMPARE(child<QLineEdit>(page, "modrinthToken")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(page, "flameKey")->echoMode(), QLineEdit::Password);
        // The client id is the contrast: it stays readable while the two keys above are hidden.
        QCOMPARE(child<QLineEdit>(page, "technicClientID")->echoMode(), QLineEdit::Normal);
    }
};

QTEST_MAIN(APIPageTest)
#include "APIPageTest.moc"
