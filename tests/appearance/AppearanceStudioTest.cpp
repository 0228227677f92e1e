/*
 * Drives the appearance studio through its widgets, found by object name, and checks what reaches
 * its working copy, the current theme, the settings and theme files. Edits flow in stages: a
 * control changes, the values are collected and validated, and only Save or Apply puts them in
 * force and stores them. File and colour dialogs are replaced by one shared fake that is told what
 * to answer and records what it was asked. The theme and the settings are shared by the whole
 * process, so they are reset after every test, and the settings live in a temporary folder.
 */
#include "appearance/Appearance.h"
#include "appearance/AppearanceStudio.h"
#include "support/FakeStudioChoosers.h"
#include "support/NestedLoop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Quorvale::Appearance::AppearanceStudio;

namespace {

// Opens the settings anew on each call, so a check does not depend on an object kept from before
// the studio wrote. The location is the temporary folder set in initTestCase.
QSettings store()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
}

template <class T>
T* child(QWidget* parent, const QString& name)
{
    // Gives null for an unknown name, and the tests use the result directly, so renaming a control
    // in the studio means renaming it here as well.
    return parent->findChild<T*>(name);
}

QPushButton* standardButton(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

// A warning box: its title and text.
struct Warning {
    QString title;
    QString text;
    // Kept because a warning may quote text from a theme file, which must be shown as it is and
    // not read as markup.
    Qt::TextFormat format = Qt::AutoText;
};

// The warning the last call left open over the studio, which is then closed
// (none: empty). The studio opens it without waiting for it.
Warning takeWarning(QWidget* studio)
{
    Warning seen;
    // Boxes closed earlier may still be children of the studio, so hidden ones are passed over.
    // Should several be open, all are closed and the last one is returned.
    for (QMessageBox* box : studio->findChildren<QMessageBox*>()) {
        if (!box->isVisible())
            continue;
        seen = { box->windowTitle(), box->text(), box->textFormat() };
        // Closing the box here keeps it from being seen again by a later call.
        box->button(QMessageBox::Ok)->click();
    }
    return seen;
}

// A valid theme file of exactly size bytes (spaces pad the end).
QByteArray themeFile(const QString& name, qsizetype size)
{
    QJsonObject theme = Quorvale::Appearance::defaultTheme();
    theme.insert(QStringLiteral("displayName"), name);
    theme.insert(QStringLiteral("accent"), QStringLiteral("#123abc"));
    QByteArray text = QJsonDocument(theme).toJson();
    // JSON allows white space after the document, so the padding changes the size but not the
    // theme. The size asked for must be at least the length of the JSON text.
    text.append(QByteArray(size - text.size(), ' '));
    return text;
}

} // namespace

class AppearanceStudioTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Shared by all tests: file is the path the file dialogs answer with, picked is the colour
    // answered, and asked lists the requests in order. A test sets its answer before the call that
    // asks.
    FakeStudioChoosers m_choosers;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Has to run before the first QSettings object is made, since the path applies only to
        // objects created afterwards. It keeps the tests away from the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    void cleanup()
    {
        // QTest runs this after every test and every data row, also after a failed one, so a theme
        // or a stored key never leaks into the next.
        Quorvale::Appearance::setTheme(Quorvale::Appearance::defaultTheme());
        store().clear();
        m_choosers.file.clear();
        m_choosers.picked = QColor();
        m_choosers.asked.clear();
    }

    void opensOnTheCurrentTheme()
    {
        QJsonObject theme = Quorvale::Appearance::defaultTheme();
        // Every value set here differs from the default theme, so a control that ignored the
        // current theme would show.
        theme.insert(QStringLiteral("accent"), QStringLiteral("#70d9f8"));
        theme.insert(QStringLiteral("background"), QStringLiteral("#000000"));
        theme.insert(QStringLiteral("opacity"), 85);
        theme.insert(QStringLiteral("radius"), 6);
        theme.insert(QStringLiteral("blur"), false);
        Quorvale::Appearance::setTheme(theme);
        AppearanceStudio studio({ .choosers = &m_choosers });
        QCOMPARE(studio.windowTitle(), QStringLiteral("Appearance studio"));
        auto* accent = child<QPushButton>(&studio, "color-accent");
        // The button shows the colour in capitals, while its style sheet keeps the spelling of the
        // theme.
        QCOMPARE(accent->text(), QStringLiteral("#70D9F8"));
        // The text colour follows the background: near black on this light blue, white on the
        // black one below.
        QCOMPARE(accent->styleSheet(), QStringLiteral("background:#70d9f8;color:#0a0a0c;border:1px solid #777;"));
        QCOMPARE(child<QPushButton>(&studio, "color-background")->styleSheet(),
            QStringLiteral("background:#000000;color:#ffffff;border:1px solid #777;"));
        QCOMPARE(child<QSlider>(&studio, "opacity")->value(), 85);
        QCOMPARE(child<QLabel>(&studio, "opacityLabel")->text(), QStringLiteral("Panel opacity · 85%"));
        QCOMPARE(child<QSlider>(&studio, "radius")->value(), 6);
        QVERIFY(!child<QCheckBox>(&studio, "blur")->isChecked());
        // The accent is the one of the Ice Blue preset, yet the box reads Custom: a matching
        // accent alone does not select a preset.
        QCOMPARE(child<QComboBox>(&studio, "preset")->currentText(), QStringLiteral("Custom"));
        // Nothing is stored at this point, so 28 is the default number of stars.
        QCOMPARE(child<QSlider>(&studio, "stars")->value(), 28);
        QCOMPARE(child<QLineEdit>(&studio, "displayName")->text(), QStringLiteral("Quorvale Launcher"));
        // Offscreen there is no compositor to blur.
        QCOMPARE(child<QLabel>(&studio, "blurHint")->text(),
            QStringLiteral("Blur is requested when supported by the compositor. Transparency also works without blur."));
    }

    // Shows the studio at the smallest size it allows, laid out.
    static bool showAtSmallest(AppearanceStudio& studio)
    {
        // This stands among the slots, but QTest runs only slots that return void and take no
        // parameters, so it stays a helper.
        studio.show();
        if (!QTest::qWaitForWindowExposed(&studio))
            return false;
        studio.resize(studio.minimumSizeHint());
        // The window may have a minimum above its hint. With a minimum of 600 by 500 and a hint of
        // 640 by 450, the size to wait for is 640 by 500.
        const QSize smallest = studio.minimumSize().expandedTo(studio.minimumSizeHint());
        if (!QTest::qWaitFor([&] { return studio.size() == smallest; }))
            return false;
        // Delivers layout requests still in the queue, so the sizes measured afterwards are final.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return true;
    }

    // At its smallest the introduction wraps; the window grows for it
    // instead of squeezing its buttons.
    void smallestWindowKeepsItsButtons()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        QVERIFY(showAtSmallest(studio));
        // Whatever the fonts: the window is never shorter than its layout needs at its width.
        QVERIFY(studio.layout()->hasHeightForWidth());
        // Wrapped text needs more height the narrower the window is, so the height is checked
        // against the width the window really has.
        QVERIFY(studio.minimumHeight() >= studio.layout()->totalMinimumHeightForWidth(studio.width()));
        // A button below its size hint would cut off its text; the message names the button and
        // both heights.
        for (QAbstractButton* button : studio.findChild<QDialogButtonBox*>()->buttons())
            QVERIFY2(button->height() >= button->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(button->text()).arg(button->height()).arg(button->sizeHint().height())));
    }

    // At its smallest the editing area shows several rows whole and scrolls
    // down only, never sideways.
    void smallestEditingAreaShowsRows()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        QVERIFY(showAtSmallest(studio));
        auto* scroll = studio.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        auto* name = studio.findChild<QLineEdit*>("displayName");
        // The name field stands for the height of a row: at 30 pixels the visible part must be at
        // least 120 high.
        QVERIFY(scroll->viewport()->height() >= 4 * name->height());
        // If the content needed more width than the visible part has, its right side would be out
        // of reach without scrolling sideways.
        QVERIFY2(scroll->viewport()->width() >= scroll->widget()->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(scroll->viewport()->width()).arg(scroll->widget()->minimumSizeHint().width())));
    }

    void opacitySliderChangesOnlyItsLabel()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        // The slider updates its label at once, but the working copy and the theme in force stay
        // at the default of 96 until the values are collected.
        child<QSlider>(&studio, "opacity")->setValue(85);
        QCOMPARE(child<QLabel>(&studio, "opacityLabel")->text(), QStringLiteral("Panel opacity · 85%"));
        QCOMPARE(Quorvale::Appearance::theme().value("opacity").toInt(), 96);
        QCOMPARE(studio.working().value("opacity").toInt(), 96);
        QVERIFY(!store().contains(QStringLiteral("customTheme")));
    }

    void nameTakesNoFortyFirstCharacter()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        auto* name = child<QLineEdit>(&studio, "displayName");
        name->clear();
        // Typed key by key, as a user would: the field takes 40 characters and drops the last.
        QTest::keyClicks(name, QString(41, QLatin1Char('x')));
        QCOMPARE(name->text().size(), 40);
    }

    void presets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("accent"); // empty: nothing changes
        // Row 0 is no preset of its own, so choosing it must leave the working copy as it is.
        QTest::newRow("Custom") << 0 << QString();
        QTest::newRow("Midnight Pink") << 1 << "#f472b6";
        QTest::newRow("Monochrome") << 2 << "#eeeeee";
        QTest::newRow("Electric Violet") << 3 << "#b48aff";
        QTest::newRow("Ice Blue") << 4 << "#70d9f8";
    }

    void presets()
    {
        QFETCH(int, index);
        QFETCH(QString, accent);
        AppearanceStudio studio({ .choosers = &m_choosers });
        // A colour choice refreshes the name field from the working copy,
        // so the name is typed after it.
        m_choosers.picked = QColor(QStringLiteral("#123456"));
        // This puts a surface colour into the working copy that no preset has, so the checks below
        // can tell whether a preset starts from the default theme or from the edits.
        studio.chooseColor(QStringLiteral("surface"));
        child<QLineEdit>(&studio, "displayName")->setText(QStringLiteral("  Typed Name "));
        // Opacity, radius and blur are moved off their defaults to show that a preset sets the
        // controls back.
        child<QSlider>(&studio, "opacity")->setValue(80);
        child<QSlider>(&studio, "radius")->setValue(5);
        child<QCheckBox>(&studio, "blur")->setChecked(false);
        const QJsonObject edited = studio.working();
        auto* preset = child<QComboBox>(&studio, "preset");
        preset->setCurrentIndex(index);
        if (accent.isEmpty()) {
            // Setting a combo box to the row it already shows emits no signal, so row 0 is also
            // applied directly.
            studio.applyPreset(0);
            QCOMPARE(studio.working(), edited);
            return;
        }
        // A preset is the default theme with its own accent, used for the button colour too, plus
        // the name typed so far. The name keeps its spaces here; they are trimmed only when the
        // theme is exported or saved.
        QJsonObject expected = Quorvale::Appearance::defaultTheme();
        expected.insert(QStringLiteral("displayName"), QStringLiteral("  Typed Name "));
        expected.insert(QStringLiteral("accent"), accent);
        expected.insert(QStringLiteral("button"), accent);
        QCOMPARE(studio.working(), expected);
        QCOMPARE(child<QPushButton>(&studio, "color-accent")->text(), accent.toUpper());
        // The default surface colour is back, so the chosen #123456 is gone.
        QCOMPARE(child<QPushButton>(&studio, "color-surface")->text(), QStringLiteral("#16161C"));
        QCOMPARE(child<QSlider>(&studio, "opacity")->value(), 96);
        QCOMPARE(child<QSlider>(&studio, "radius")->value(), 10);
        QVERIFY(child<QCheckBox>(&studio, "blur")->isChecked());
        QCOMPARE(child<QLineEdit>(&studio, "displayName")->text(), QStringLiteral("  Typed Name "));
        // Choosing a preset stores nothing.
        QVERIFY(!store().contains(QStringLiteral("customTheme")));
    }

    void colourChooser()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        m_choosers.picked = QColor(QStringLiteral("#ABCDEF"));
        child<QPushButton>(&studio, "color-accent")->click();
        QCOMPARE(m_choosers.asked, QStringList{QStringLiteral("Choose accent")});
        // The chooser opens on the current accent, here the default one.
        QCOMPARE(m_choosers.initial, QColor(QStringLiteral("#f472b6")));
        // The working copy holds the colour in lower case; only the button text is in capitals.
        QCOMPARE(studio.working().value("accent").toString(), QStringLiteral("#abcdef"));
        QCOMPARE(child<QPushButton>(&studio, "color-accent")->text(), QStringLiteral("#ABCDEF"));
        // An invalid colour stands for a cancelled chooser, and the earlier choice must survive
        // it.
        m_choosers.picked = QColor();
        studio.chooseColor(QStringLiteral("accent"));
        QCOMPARE(studio.working().value("accent").toString(), QStringLiteral("#abcdef"));
    }

    void import_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning"); // empty: imported
        // The limit is inclusive: 65,536 bytes, which is 64 KiB, are imported and one byte more is
        // refused.
        QTest::newRow("65,536 bytes") << "size 65536" << QString();
        QTest::newRow("65,537 bytes") << "size 65537" << "Import failed|Choose a readable theme smaller than 64 KiB.";
        QTest::newRow("missing file") << "missing" << "Import failed|Choose a readable theme smaller than 64 KiB.";
        QTest::newRow("folder") << "folder" << "Import failed|Choose a readable theme smaller than 64 KiB.";
        // A FIFO without a writer can block whoever opens it, and a device such as /dev/zero never
        // ends. These rows therefore also check that such a path is refused without waiting on it
        // or reading it to the end.
        QTest::newRow("FIFO") << "fifo" << "Import failed|Choose a readable theme smaller than 64 KiB.";
        QTest::newRow("device") << "device" << "Import failed|Choose a readable theme smaller than 64 KiB.";
        QTest::newRow("malformed") << "malformed" << "Invalid theme|Choose an Quorvale theme JSON with format 1.";
        // The field name carries markup and must appear in the warning letter for letter.
        QTest::newRow("unknown field") << "unknown" << "Invalid theme|Unknown theme field: <b>bold</b>";
    }

    void import()
    {
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("theme.json"));
        QFile file(path);
        // The kind "missing" has no branch, so the path then names nothing. For "size 65536" the
        // number starts after the first five characters.
        if (kind.startsWith("size ")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(themeFile(QStringLiteral("Imported"), kind.mid(5).toInt()));
            file.close();
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("theme.json")));
        } else if (kind == "fifo") {
            // The owner may read and write the FIFO, so a refusal cannot come from its
            // permissions.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "device") {
            path = QStringLiteral("/dev/zero");
        } else if (kind == "malformed") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The object is never closed, so this does not parse as JSON.
            file.write("{\"format\": 1,");
            file.close();
        } else if (kind == "unknown") {
            QJsonObject theme = Quorvale::Appearance::defaultTheme();
            // All other fields are valid, which leaves the extra one as the only reason to refuse
            // the file.
            theme.insert(QStringLiteral("<b>bold</b>"), 1);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(theme).toJson());
            file.close();
        }
        AppearanceStudio studio({ .choosers = &m_choosers });
        auto* preset = child<QComboBox>(&studio, "preset");
        // Starting on preset 3 makes both outcomes visible: an import goes back to row 0, while a
        // refused file leaves the preset's values in the working copy.
        preset->setCurrentIndex(3);
        const QJsonObject before = studio.working();
        m_choosers.file = path;
        studio.importTheme();
        const Warning seen = takeWarning(&studio);
        // The fake joins what it was asked with bars: the title, then the file filter.
        QCOMPARE(m_choosers.asked, QStringList{QStringLiteral("Import theme|Quorvale theme (*.json)")});
        if (warning.isEmpty()) {
            QCOMPARE(seen.title, QString());
            QCOMPARE(studio.working().value("displayName").toString(), QStringLiteral("Imported"));
            QCOMPARE(child<QPushButton>(&studio, "color-accent")->text(), QStringLiteral("#123ABC"));
            QCOMPARE(preset->currentIndex(), 0);
        } else {
            // Only the part after the last " / " is compared, so "Name / Import failed" counts as
            // "Import failed" whatever the prefix is.
            QCOMPARE(seen.title.section(QStringLiteral(" / "), -1) + "|" + seen.text, warning);
            QCOMPARE(seen.format, Qt::PlainText);
            // A refused file must not leave part of its values behind.
            QCOMPARE(studio.working(), before);
        }
        // An import changes the working copy only; storing it takes Save or Apply.
        QVERIFY(!store().contains(QStringLiteral("customTheme")));
    }

    void importCancelled()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        const QJsonObject before = studio.working();
        // No file is set in the fake, which stands for a cancelled file dialog.
        studio.importTheme();
        QCOMPARE(studio.working(), before);
    }

    void exportWritesTheCollectedTheme()
    {
        QTemporaryDir dir;
        AppearanceStudio studio({ .choosers = &m_choosers });
        // Neither edit is in the working copy yet; the export has to collect them from the
        // controls, and it trims the name.
        child<QLineEdit>(&studio, "displayName")->setText(QStringLiteral("  Night Owl  "));
        child<QSlider>(&studio, "radius")->setValue(12);
        m_choosers.file = dir.filePath(QStringLiteral("out.json"));
        studio.exportTheme();
        QCOMPARE(m_choosers.asked, QStringList{QStringLiteral("Export theme|quorvale-theme.json|Theme (*.json)")});
        QFile file(m_choosers.file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QJsonObject expected = Quorvale::Appearance::defaultTheme();
        expected.insert(QStringLiteral("displayName"), QStringLiteral("Night Owl"));
        expected.insert(QStringLiteral("radius"), 12);
        // The comparison is byte for byte, so the indented layout of the file counts as well as
        // its values.
        QCOMPARE(text, QJsonDocument(expected).toJson(QJsonDocument::Indented));
        // No second file may be left beside the exported one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.json")});
    }

    void failedExportLeavesTheTarget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only folder") << "readonly";
        QTest::newRow("target is a folder") << "folder";
    }

    void failedExportLeavesTheTarget()
    {
        QFETCH(QString, kind);
        if (kind == "readonly" && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("theme.json"));
        if (kind == "folder") {
            // The inner folder shows at the end that the target was left whole.
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("theme.json/inside")));
        } else {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
            file.close();
            // Without write permission on the folder no file can be created or renamed in it, yet
            // the old file itself stays writable. An export that wrote straight into the old file
            // would therefore succeed and be caught by this test.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        AppearanceStudio studio({ .choosers = &m_choosers });
        m_choosers.file = target;
        studio.exportTheme();
        const Warning seen = takeWarning(&studio);
        // The permissions come back before the first check, because a failing check leaves the
        // function at once and the temporary folder could then not be emptied.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(seen.title.section(QStringLiteral(" / "), -1), QStringLiteral("Export failed"));
        QCOMPARE(seen.text, QStringLiteral("Could not save the theme file."));
        // Hidden entries are listed too, so a leftover temporary file would be noticed even with a
        // leading dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("theme.json")});
        if (kind == "folder") {
            QVERIFY(QFileInfo(target + "/inside").isDir());
        } else {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("old"));
        }
    }

    void invalidExportAsksForNoFile()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        // A name of spaces is empty once trimmed and so not valid. The check comes before the file
        // dialog, so the user is not asked for a path that cannot be used.
        child<QLineEdit>(&studio, "displayName")->setText(QStringLiteral("   "));
        studio.exportTheme();
        const Warning seen = takeWarning(&studio);
        QCOMPARE(seen.title.section(QStringLiteral(" / "), -1), QStringLiteral("Invalid theme"));
        QVERIFY(m_choosers.asked.isEmpty());
    }

    void invalidSaveKeepsTheDialogAndWritesNothing()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        studio.show();
        // The angle brackets count as markup, which makes the name invalid although its length is
        // fine.
        child<QLineEdit>(&studio, "displayName")->setText(QStringLiteral("Night <Owl>"));
        // The stars and the motion setting are valid changes, made to show that one bad field
        // holds back everything and not just the theme.
        child<QSlider>(&studio, "stars")->setValue(25);
        child<QCheckBox>(&studio, "reducedMotion")->setChecked(true);
        standardButton(&studio, QDialogButtonBox::Save)->click();
        const Warning seen = takeWarning(&studio);
        QCOMPARE(seen.title.section(QStringLiteral(" / "), -1), QStringLiteral("Invalid theme"));
        QCOMPARE(seen.text,
            QStringLiteral("Display name must be 1–40 characters without control characters or markup."));
        QVERIFY(studio.isVisible());
        // With no key at all in the settings, neither the theme nor the other two values were
        // written.
        QCOMPARE(store().allKeys(), QStringList());
        QCOMPARE(Quorvale::Appearance::displayName(), QStringLiteral("Quorvale Launcher"));
    }

    void cancelWritesNothing()
    {
        AppearanceStudio studio({ .choosers = &m_choosers });
        studio.show();
        child<QLineEdit>(&studio, "displayName")->setText(QStringLiteral("Night Owl"));
        // A value other than the default of 28, so that storing it by mistake would leave a trace.
        child<QSlider>(&studio, "stars")->setValue(26);
        child<QCheckBox>(&studio, "reducedMotion")->setChecked(true);
        standardButton(&studio, QDialogButtonBox::Cancel)->click();
        QCOMPARE(studio.result(), int(QDialog::Rejected));
        // A new dialog already has Rejected as its result, so it is the hidden window that shows
        // the button worked.
        QVERIFY(!studio.isVisible());
        QCOMPARE(store().allKeys(), QStringList());
        QCOMPARE(Quorvale::Appearance::displayName(), QStringLiteral("Quorvale Launcher"));
    }

    void saveAppliesAndStores_data()
    {
        QTest::addColumn<bool>("save"); // else Apply
        QTest::newRow("Save") << true;
        QTest::newRow("Apply") << false;
    }

    void saveAppliesAndStores()
    {
        QFETCH(bool, save);
        QDialog other;
        // A second open window, used to check that a new display name also reaches titles already
        // on screen.
        other.setWindowTitle(QStringLiteral("Quorvale / Instance studio"));
        other.show();
        AppearanceStudio studio({ .choosers = &m_choosers });
        studio.show();
        // Typed before the preset is chosen: the preset must keep the name, and saving must trim
        // it.
        child<QLineEdit>(&studio, "displayName")->setText(QStringLiteral(" Night Owl "));
        child<QComboBox>(&studio, "preset")->setCurrentIndex(4);
        child<QSlider>(&studio, "stars")->setValue(26);
        child<QCheckBox>(&studio, "reducedMotion")->setChecked(true);
        standardButton(&studio, save ? QDialogButtonBox::Save : QDialogButtonBox::Apply)->click();
        // Save closes the studio, Apply leaves it open; everything checked below is the same for
        // both.
        QCOMPARE(studio.isVisible(), !save);
        QCOMPARE(store().value(QStringLiteral("starCount")), QVariant(26));
        QCOMPARE(store().value(QStringLiteral("reducedMotion")).toBool(), true);
        // The theme is stored as JSON text under a single key, while the stars and the motion
        // setting have keys of their own.
        const QJsonObject stored = QJsonDocument::fromJson(store().value("customTheme").toByteArray()).object();
        QCOMPARE(stored.value("displayName").toString(), QStringLiteral("Night Owl"));
        QCOMPARE(stored.value("accent").toString(), QStringLiteral("#70d9f8"));
        // The theme in force and the stored one must be equal, so a restart would not change what
        // the user sees.
        QCOMPARE(Quorvale::Appearance::theme(), stored);
        // Only the part before " / " is replaced by the new name; the rest of the title stays.
        QCOMPARE(other.windowTitle(), QStringLiteral("Night Owl / Instance studio"));
        QCOMPARE(Quorvale::Appearance::displayName(), QStringLiteral("Night Owl"));
    }

    // A studio opened without choosers opens no dialog and changes nothing.
    void withoutChoosersNothingIsAsked()
    {
        // With no choosers given, each of the three calls below has to return without asking and
        // without touching the working copy.
        AppearanceStudio studio({});
        const QJsonObject before = studio.working();
        studio.chooseColor(QStringLiteral("accent"));
        studio.importTheme();
        studio.exportTheme();
        QCOMPARE(studio.working(), before);
        QVERIFY(m_choosers.asked.isEmpty());
    }

    // The studio opens over its parent without holding up the caller, and
    // goes once closed.
    void showStudioOpensWithoutWaiting()
    {
        QWidget parent;
        parent.show();
        m_choosers.picked = QColor(QStringLiteral("#123456"));
        QVERIFY(!spinsEventLoop([&] { Quorvale::Appearance::showStudio(&parent, &m_choosers); }));
        // The studio is found as a child of the parent. The guarded pointer turns null once the
        // studio is deleted, which the last check waits for.
        QPointer<AppearanceStudio> studio = parent.findChild<AppearanceStudio*>();
        QVERIFY(studio && studio->isVisible());
        QCOMPARE(studio->windowTitle(), QStringLiteral("Appearance studio"));
        // The colour is asked of the choosers showStudio was handed.
        studio->chooseColor(QStringLiteral("accent"));
        QCOMPARE(m_choosers.asked, QStringList{ QStringLiteral("Choose accent") });
        studio->reject();
        // Deletion may wait for the event loop, so the check is repeated while events are
        // processed. The parent is still alive, so the studio has to go by itself.
        QTRY_VERIFY(!studio);
    }
};

// Provides the QApplication that widgets need and runs the slots in the order they are declared.
QTEST_MAIN(AppearanceStudioTest)
#include "AppearanceStudioTest.moc"
