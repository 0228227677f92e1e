/*
 * Builds three dialogs, each with and without reduced motion, and follows the opacity effect on
 * the hero frame. The preference is written to the appearance store before the dialog is made, and
 * the store lies in a temporary directory. An effect must be absent straight after construction,
 * present after one pass of the event loop unless motion is reduced, and gone again at the end of
 * the fade.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "support/NewInstanceSettings.h"
#include "support/TestServices.h"
#include "ui/dialogs/NewInstancePageMakers.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace dialogheromotiontest {

// Gives the new instance dialog an empty list of pages, so it can be built without any page's own
// needs.
struct NoPages : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override { return {}; }
};

}  // namespace dialogheromotiontest

using namespace dialogheromotiontest;

// The hero band of the dialogs fades in, unless the user asked for reduced
// motion in the appearance store.
class DialogHeroMotionTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    TestServices m_services;
    NoPages m_pages;
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<NewInstancePageMakers::Scoped> m_pagesInstalled;

    // A kind other than the first two yields the offline name dialog, so a new row in
    // heroFade_data() needs a branch here or it silently tests that one.
    std::unique_ptr<QDialog> make(const QString& kind)
    {
        if (kind == "new instance")
            return std::make_unique<NewInstanceDialog>(NewInstanceDialog::Services{ installedUiServices() });
        if (kind == "progress")
            return std::make_unique<ProgressDialog>();
        return std::make_unique<ChooseOfflineNameDialog>("Choose a name");
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Redirects the user's settings store. It has to come before a QSettings object for the
        // store is created, as the path does not affect objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
        QDir().mkpath(m_dir.filePath("instances"));
        m_global = std::make_unique<INISettingsObject>(m_dir.filePath("global.cfg"));
        registerNewInstanceSettings(*m_global, m_dir.filePath("instances"));
        m_icons = std::make_unique<IconList>(QStringList{}, m_dir.filePath("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        // Installed last, once the settings and icon list behind the raw pointers exist; cleanup()
        // goes the opposite way.
        m_installed.emplace(&m_services);
        m_pagesInstalled.emplace(&m_pages);
    }
    void cleanup()
    {
        m_pagesInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        // Removes the preference, so no row inherits the reducedMotion value of the one before.
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).clear();
    }

    void heroFade_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("reduced");
        // Three dialogs with two settings each give six rows.
        for (const char* dialog : { "new instance", "progress", "offline name" }) {
            QTest::addRow("%s, moving", dialog) << QString(dialog) << false;
            QTest::addRow("%s, reduced motion", dialog) << QString(dialog) << true;
        }
    }
    void heroFade()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, reduced);
        {
            // The inner block ends this object's life before the dialog is made, and its
            // destructor writes out the pending value.
            QSettings store(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
            store.setValue("reducedMotion", reduced);
        }
        const std::unique_ptr<QDialog> shown = make(dialog);
        auto* hero = shown->findChild<QFrame*>("quorvaleDialogHero");
        QVERIFY(hero);
        // The fade starts once the dialog's construction has returned.
        QVERIFY(!hero->graphicsEffect());
        // Runs the queued start of the fade. The dialog is not shown here, so the fade must not
        // depend on its becoming visible.
        QCoreApplication::processEvents();
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(hero->graphicsEffect());
        if (reduced) {
            QVERIFY(!hero->graphicsEffect());
        } else {
            QVERIFY(effect);
            // Below 1.0 means the fade is still on its way; an effect that started at full opacity
            // would not be seen as a fade.
            QVERIFY(effect->opacity() < 1.0);
            // At its end the band is plain again.
            QTRY_VERIFY_WITH_TIMEOUT(!hero->graphicsEffect(), 5000);
        }
    }
};

QTEST_MAIN(DialogHeroMotionTest)
#include "DialogHeroMotionTest.moc"
