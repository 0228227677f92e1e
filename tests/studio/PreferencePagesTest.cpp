/*
 * Opens the navigation, accessibility and notification pages as real widgets, works their controls
 * and checks the stored settings. The tests share the settings store and the application's font
 * and style sheet, so the settings are moved to a temporary folder once, and cleared before each
 * test along with a font reset. The navigation page stores its list when SAVE NAVIGATION is
 * clicked, whereas the switches and the text size on the other pages are stored as soon as they
 * change.
 */
#include "studio/PreferencePages.h"

#include "studio/ToolDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

QSettings store(const QString& application)
{
    // QSettings cannot be copied; returning the freshly built object works because it is
    // constructed directly in the caller.
    return QSettings(QStringLiteral("Quorvale"), application);
}

QPushButton* preferencePagesButton(QWidget* page, const QString& text)
{
    // The caption must match exactly, case included, and the first match wins; nullptr means no
    // button has that text.
    for (QPushButton* candidate : page->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Puts "+" before a checked row and "-" before an unchecked one, so a single comparison covers
// names, order and check state.
QStringList preferencePagesRowsOf(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append((list->item(i)->checkState() == Qt::Checked ? "+" : "-") + list->item(i)->text());
    return rows;
}

// Searched for inside the application's style sheet, which may hold other rules as well.
const QString kContrastRule = QStringLiteral("QPushButton,QToolButton,QLineEdit {border-width:2px;}");

// The order when nothing is stored. Names missing from a stored order follow the stored ones in
// this order.
const QStringList kDefault{ "PLAY", "PROFILES", "EXPLORE", "MODS", "SKINS", "BOOST", "SERVERS",
                            "DOWNLOADS", "TOOLS", "NEW INSTANCE", "ACCOUNTS", "SETTINGS", "MORE" };

// Builds expected rows in the form preferencePagesRowsOf returns: checked unless the name is in
// `hidden`.
QStringList checked(const QStringList& names, const QStringList& hidden = {})
{
    QStringList rows;
    for (const QString& name : names)
        rows.append((hidden.contains(name) ? "-" : "+") + name);
    return rows;
}

}  // namespace

class PreferencePagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // The application font from before any test; init() puts it back because textSize changes it
    // for the whole process.
    QFont m_font;

private slots:
    void initTestCase()
    {
        // setPath affects only QSettings objects created afterwards, so it has to come before the
        // first call of store().
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        m_font = QApplication::font();
    }
    void init()
    {
        // Qt Test calls init() before each test and each data row, so no row sees what another one
        // stored. The style sheet is not reset here; motionAndContrast ends with contrast switched
        // off again.
        for (const char* application : { "Appearance", "Notifications" })
            store(application).clear();
        QApplication::setFont(m_font);
    }

    void navigationRows_data()
    {
        // An invalid QVariant means that the key is not stored at all, which a QStringList column
        // could not tell from an empty list.
        QTest::addColumn<QVariant>("order");
        QTest::addColumn<QVariant>("hidden");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << checked(kDefault);
        // The expected order is the two stored names, then the remaining defaults in their usual
        // order.
        QStringList modsPlay{ "MODS", "PLAY" };
        for (const QString& name : kDefault)
            if (!modsPlay.contains(name))
                modsPlay.append(name);
        QTest::newRow("MODS and PLAY first") << QVariant(QStringList{ "MODS", "PLAY" }) << QVariant() << checked(modsPlay);
        QTest::newRow("hidden unchecked") << QVariant() << QVariant(QStringList{ "SKINS", "MORE" })
                                          << checked(kDefault, { "SKINS", "MORE" });
        // HOME is not a known name and "tools" differs in case, so only TOOLS moves to the front.
        // The pattern takes exactly that name out of the defaults, so it is not listed twice.
        QTest::newRow("unknown and lower-case names get no row")
            << QVariant(QStringList{ "HOME", "tools", "TOOLS" }) << QVariant(QStringList{ "HOME" })
            << checked(QStringList{ "TOOLS" } + QStringList(kDefault).filter(QRegularExpression("^(?!TOOLS$)")));
    }
    void navigationRows()
    {
        QFETCH(QVariant, order);
        QFETCH(QVariant, hidden);
        QFETCH(QStringList, rows);
        if (order.isValid())
            store("Appearance").setValue("sidebarOrder", order);
        if (hidden.isValid())
            store("Appearance").setValue("sidebarHidden", hidden);
        const auto page = Quorvale::Studio::makeSidebarPage(nullptr);
        QCOMPARE(page->windowTitle(), "Quorvale / Customize navigation menu");
        const auto* list = page->findChild<QListWidget*>();
        // InternalMove lets the user reorder rows by dragging them within the list.
        QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
        QCOMPARE(preferencePagesRowsOf(list), rows);
    }

    void saveNavigation()
    {
        // HOME and INSTANCES are not among the known names, so they get no row and must be gone
        // from both lists after saving. The page starts with MODS, PLAY, PROFILES, EXPLORE.
        store("Appearance").setValue("sidebarOrder", QStringList{ "HOME", "MODS" });
        store("Appearance").setValue("sidebarHidden", QStringList{ "INSTANCES", "PLAY" });
        const auto page = Quorvale::Studio::makeSidebarPage(nullptr);
        page->show();
        auto* list = page->findChild<QListWidget*>();
        list->item(1)->setCheckState(Qt::Checked);   // PLAY shown again
        list->item(2)->setCheckState(Qt::Unchecked); // PROFILES hidden
        // takeItem removes the row before it is inserted again, so EXPLORE moves from index 3 to 0
        // without a duplicate, and MODS, PLAY and PROFILES shift down by one.
        list->insertItem(0, list->takeItem(3));       // EXPLORE first
        preferencePagesButton(page.get(), "SAVE NAVIGATION")->click();
        QCOMPARE(page->result(), int(QDialog::Accepted));
        // The whole order is stored, not just the names that were moved.
        QCOMPARE(store("Appearance").value("sidebarOrder").toStringList(),
                 (QStringList{ "EXPLORE", "MODS", "PLAY", "PROFILES", "SKINS", "BOOST", "SERVERS", "DOWNLOADS", "TOOLS",
                               "NEW INSTANCE", "ACCOUNTS", "SETTINGS", "MORE" }));
        QCOMPARE(store("Appearance").value("sidebarHidden").toStringList(), QStringList{ "PROFILES" });
    }

    void doneStoresNothing()
    {
        const auto page = Quorvale::Studio::makeSidebarPage(nullptr);
        // Makes a change that saving would store, so the missing keys below show that DONE
        // discards it.
        page->findChild<QListWidget*>()->item(0)->setCheckState(Qt::Unchecked);
        preferencePagesButton(page.get(), "DONE")->click();
        QVERIFY(!store("Appearance").contains("sidebarOrder"));
        QVERIFY(!store("Appearance").contains("sidebarHidden"));
    }

    void textSize_data()
    {
        // An index into the combo box, not a percentage.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<double>("points");
        // Sizes are scaled from ten points: 1.5 times 10 gives 15, and 1.25 times 10 gives 12.5.
        QTest::newRow("150% text") << 0 << "150% text" << 15.0;
        QTest::newRow("125% text") << 0 << "125% text" << 12.5;
        // Starts at index 2 so that picking 100% is a real change; a combo box sends no change
        // signal for the entry it already shows.
        QTest::newRow("100% text sets ten points") << 2 << "100% text" << 10.0;
    }
    void textSize()
    {
        QFETCH(int, stored);
        QFETCH(QString, choice);
        QFETCH(double, points);
        store("Appearance").setValue("textScale", stored);
        const auto page = Quorvale::Studio::makeAccessibilityPage(nullptr);
        QCOMPARE(page->windowTitle(), "Quorvale / Accessibility");
        auto* scale = page->findChild<QComboBox*>();
        QCOMPARE(scale->currentIndex(), stored);
        // Opening the page changes nothing.
        QCOMPARE(QApplication::font().pointSizeF(), m_font.pointSizeF());
        scale->setCurrentText(choice);
        QCOMPARE(QApplication::font().pointSizeF(), points);
        QCOMPARE(store("Appearance").value("textScale").toInt(), scale->currentIndex());
    }

    void motionAndContrast()
    {
        const auto page = Quorvale::Studio::makeAccessibilityPage(nullptr);
        auto* motion = page->findChild<QCheckBox*>("reducedMotion");
        auto* contrast = page->findChild<QCheckBox*>("highContrast");
        QCOMPARE(motion->text(), "Reduce motion");
        QCOMPARE(contrast->text(), "High contrast");
        QVERIFY(!motion->isChecked() && !contrast->isChecked());
        QStringList notes;
        for (const QLabel* label : page->findChildren<QLabel*>())
            notes.append(label->text());
        QVERIFY(notes.contains("Keyboard: Ctrl+K command palette, Ctrl+B instance studio, Ctrl+J downloads, Alt+M instance menu."));
        motion->click();
        QCOMPARE(store("Appearance").value("reducedMotion").toBool(), true);
        // Reducing motion must not bring in the contrast rule, so this is checked before contrast
        // is clicked.
        QVERIFY(!qApp->styleSheet().contains(kContrastRule));
        contrast->click();
        QCOMPARE(store("Appearance").value("highContrast").toBool(), true);
        QVERIFY(qApp->styleSheet().contains(kContrastRule));
        // The second click has to take the rule out of the style sheet again, not just store
        // false.
        contrast->click();
        QCOMPARE(store("Appearance").value("highContrast").toBool(), false);
        QVERIFY(!qApp->styleSheet().contains(kContrastRule));
    }

    void noticeSwitches_data()
    {
        // The same text is the settings key and the object name of the check box.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("downloads") << "downloads" << "Completed downloads";
        QTest::newRow("backups") << "backups" << "Completed snapshots";
        QTest::newRow("failures") << "failures" << "Launch failures";
        QTest::newRow("servers") << "servers" << "Server availability";
        QTest::newRow("clipboard") << "clipboard" << "Copied server addresses";
    }
    void noticeSwitches()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        const auto page = Quorvale::Studio::makeNotificationsPage(nullptr);
        QCOMPARE(page->windowTitle(), "Quorvale / Notifications");
        const QList<QCheckBox*> boxes = page->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 5);
        auto* box = page->findChild<QCheckBox*>(key);
        QCOMPARE(box->text(), label);
        // Nothing is stored at this point, so a switch without a stored value counts as on.
        QVERIFY(box->isChecked());
        box->click();
        // A missing key would read as an invalid QVariant, which does not equal false, so this
        // also proves that the click stored the value.
        QCOMPARE(store("Notifications").value(key), QVariant(false));
        // A click may write only its own key; the other four switches must stay unstored.
        for (QCheckBox* other : boxes)
            if (other != box)
                QVERIFY(!store("Notifications").contains(other->objectName()));
        box->click();
        QCOMPARE(store("Notifications").value(key).toBool(), true);
        // A stored switch shows on the next opening.
        store("Notifications").setValue(key, false);
        // Built anew after the value was stored, so its box has to take its state from the
        // settings.
        const auto again = Quorvale::Studio::makeNotificationsPage(nullptr);
        QVERIFY(!again->findChild<QCheckBox*>(key)->isChecked());
    }
};

// The pages are widgets and the tests use the application's font and style sheet, so a full
// QApplication is needed here.
QTEST_MAIN(PreferencePagesTest)
#include "PreferencePagesTest.moc"
