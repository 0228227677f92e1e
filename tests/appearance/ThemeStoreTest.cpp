/*
 * Checks which theme a starting program takes from the store and what setTheme() leaves there. One
 * executable plays two parts: main() either prints the loaded theme as JSON or runs the tests,
 * which fill the store through QSettings and start the executable again. Parent and child have to
 * look in the same temporary folder, so initTestCase() redirects QSettings before the store is
 * first used, and themeAtNextStart() passes the folder on.
 */
#include "appearance/Appearance.h"

#include <QApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The current theme is read from the store once per process, so what a start
// finds is checked in a fresh copy of this program: "--print-theme" prints
// the theme it loaded.
namespace {

// The parent parses everything on standard output as one JSON document, so nothing else may be
// printed there.
int printTheme(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray text = QJsonDocument(Quorvale::Appearance::theme()).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}

// Each call makes a short-lived QSettings. Its destructor writes pending changes to the file,
// which is why a child started by the next statement finds them.
QSettings store()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
}

} // namespace

class ThemeStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

    // The theme a new start of the program loads from the store.
    QJsonObject themeAtNextStart()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-theme")});
        // A child that does not start, hangs for 60 seconds or exits with an error yields an empty
        // object. That equals no theme expected here, so the calling comparison fails.
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    }

private slots:
    // setPath() affects only QSettings objects made later, so it has to run before the first
    // store() call.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // The same folder as XDG_CONFIG_HOME gives the started copies.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    // QTest calls this after every row, also after a failed one, so each row starts with an empty
    // store.
    void cleanup() { store().clear(); }

    void storedValueAtStart_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("used");
        QJsonObject valid = Quorvale::Appearance::defaultTheme();
        valid.insert(QStringLiteral("displayName"), QStringLiteral("Night Owl"));
        valid.insert(QStringLiteral("opacity"), 75);
        QJsonObject invalid = valid;
        // 50 is under the lower limit of 70, so this one field gets the whole stored theme
        // refused.
        invalid.insert(QStringLiteral("opacity"), 50);
        // An invalid QVariant means that nothing is written. Reading the missing key gives an
        // invalid QVariant too, so the last comparison below also holds for this row.
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("malformed") << QVariant(QByteArray("{\"format\": 1, \"displayName\"")) << false;
        QTest::newRow("not an object") << QVariant(QByteArray("[1, 2]")) << false;
        QTest::newRow("invalid theme") << QVariant(QJsonDocument(invalid).toJson()) << false;
        QTest::newRow("valid theme") << QVariant(QJsonDocument(valid).toJson()) << true;
    }

    void storedValueAtStart()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, used);
        if (stored.isValid())
            store().setValue(QStringLiteral("customTheme"), stored);
        const QJsonObject loaded = themeAtNextStart();
        // Objects are compared, not texts: the stored JSON is indented while the child prints it
        // compactly.
        QCOMPARE(loaded, used ? QJsonDocument::fromJson(stored.toByteArray()).object()
                              : Quorvale::Appearance::defaultTheme());
        // Reading never repairs or removes what is stored.
        QCOMPARE(store().value(QStringLiteral("customTheme")), stored);
    }

    void savedThemeIsCurrentAfterARestart()
    {
        QJsonObject theme = Quorvale::Appearance::defaultTheme();
        theme.insert(QStringLiteral("displayName"), QStringLiteral("Night Owl"));
        theme.insert(QStringLiteral("accent"), QStringLiteral("#B48AFF"));
        theme.insert(QStringLiteral("blur"), false);
        Quorvale::Appearance::setTheme(theme);
        QCOMPARE(store().value(QStringLiteral("customTheme")).toByteArray(),
            QJsonDocument(theme).toJson(QJsonDocument::Compact));
        QCOMPARE(themeAtNextStart(), theme);

        // An invalid one changes neither this process nor the store.
        QJsonObject invalid = theme;
        // Over the upper limit of 18, so setTheme() has to ignore the document.
        invalid.insert(QStringLiteral("radius"), 40);
        Quorvale::Appearance::setTheme(invalid);
        QCOMPARE(Quorvale::Appearance::theme(), theme);
        QCOMPARE(themeAtNextStart(), theme);
    }
};

int main(int argc, char** argv)
{
    // Decided before any application object exists, so the printing copy gets by with a
    // QCoreApplication and QTest never sees the option.
    if (argc > 1 && qstrcmp(argv[1], "--print-theme") == 0)
        return printTheme(argc, argv);
    QApplication app(argc, argv);
    ThemeStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ThemeStoreTest.moc"
