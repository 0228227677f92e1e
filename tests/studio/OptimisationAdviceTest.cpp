/*
 * Checks the advice texts and graphics presets against small game folders built for each case. A
 * test writes options.txt, shader packs or Iris settings, calls one function on the folder and
 * compares the text or file it produces. Since much of this is compared character for character,
 * blank lines, order and final newlines count. Presets are also compared with applyGraphicsPreset,
 * which must give the same file from the same start.
 */
#include "studio/OptimisationAdvice.h"
#include "tools/GraphicsPresets.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale::Studio;

namespace {

// These texts are repeated in full, so any change of wording in the checklist has to be made here
// too.
const QString renderWarning = "Render distance is above 12 chunks; reducing it may reduce CPU/GPU work.";
const QString simulationWarning = "Simulation distance is above 8 chunks.";
const QString vsyncWarning = "VSync is enabled. Consider latency and tearing before changing it.";
const QString particlesWarning = "All particles are enabled.";
const QString fpsWarning = "A high frame cap can increase power use and heat.";
const QString shaderWarning = "Shader packs are installed. Their GPU cost depends on the selected pack and effects.";
// The leading newline puts a blank line between the warnings and this sentence; no newline follows
// it.
const QString closing = "\nUse a repeatable measured scene to compare changes; these checks are not FPS predictions.";

}  // namespace

class OptimisationAdviceTest : public QObject {
    Q_OBJECT

private slots:
    void checklist_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("shaderFile");
        QTest::addColumn<QStringList>("warnings");
        // The distance limits themselves are still fine: 12 and 8 give no warning, 13 and 9 in the
        // next row do.
        QTest::newRow("at the limits") << QByteArray("renderDistance:12\nsimulationDistance:8\nmaxFps:300") << QString()
                                       << QStringList();
        QTest::newRow("one over") << QByteArray("renderDistance:13\nsimulationDistance:9") << QString()
                                  << QStringList{ renderWarning, simulationWarning };
        // Text that is not wholly a number counts as 0, so "9 chunks" does not warn although 9
        // would.
        QTest::newRow("non-numeric counts as 0") << QByteArray("renderDistance:far\nsimulationDistance:9 chunks") << QString()
                                                 << QStringList();
        // The later line decides: 16 followed by 4 is read as 4 and stays quiet, while the reverse
        // order in the next row warns.
        QTest::newRow("last of two lines wins") << QByteArray("renderDistance:16\nrenderDistance:4") << QString()
                                                << QStringList();
        QTest::newRow("repeated 16 warns") << QByteArray("renderDistance:4\nrenderDistance:16") << QString()
                                           << QStringList{ renderWarning };
        // The frame cap has no single threshold: 260 and 301 warn, but the 300 in the first row
        // does not.
        QTest::newRow("maxFps 260") << QByteArray("maxFps:260") << QString() << QStringList{ fpsWarning };
        QTest::newRow("maxFps 301") << QByteArray("maxFps:301") << QString() << QStringList{ fpsWarning };
        QTest::newRow("vsync and particles exact") << QByteArray("enableVsync:true\nparticles:0") << QString()
                                                   << QStringList{ vsyncWarning, particlesWarning };
        // Values are compared as exact text: "true" with a blank after it and "00" do not match
        // "true" and "0".
        QTest::newRow("vsync with a blank") << QByteArray("enableVsync:true \nparticles:00") << QString() << QStringList();
        QTest::newRow("upper-case .ZIP shader") << QByteArray() << "BSL.ZIP" << QStringList{ shaderWarning };
        QTest::newRow("not a zip") << QByteArray() << "notes.txt" << QStringList();
    }
    void checklist()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, shaderFile);
        QFETCH(QStringList, warnings);
        QTemporaryDir game;
        // An empty column means that the file is not created at all, so those rows also cover a
        // folder without options.txt.
        if (!options.isEmpty())
            QVERIFY(TestFiles::write(game.filePath("options.txt"), options));
        if (!shaderFile.isEmpty())
            QVERIFY(TestFiles::write(game.filePath("shaderpacks/" + shaderFile)));
        QString expected;
        // Warnings have to appear in the order in which the row lists them, each on a bulleted
        // line.
        for (const QString& warning : warnings)
            expected += "• " + warning + "\n";
        // With no warnings, one fixed line takes the place of the list; the closing sentence
        // follows in either case.
        if (expected.isEmpty())
            expected = "No checklist warnings for the settings inspected.\n";
        QCOMPARE(optimizationChecklist(game.path()), expected + closing);
    }

    void shaderReport()
    {
        QTemporaryDir game;
        QVERIFY(TestFiles::write(game.filePath("shaderpacks/b.zip")));
        QVERIFY(TestFiles::write(game.filePath("shaderpacks/A.ZIP")));
        // Not a zip, so it is neither counted nor listed, while A.ZIP counts despite its
        // upper-case suffix.
        QVERIFY(TestFiles::write(game.filePath("shaderpacks/readme.txt")));
        QVERIFY(TestFiles::write(game.filePath("config/iris.properties"), "shaderPack=A.ZIP\nenableShaders=true"));
        const QString text = shaderPerformanceText(game.path());
        // The Iris settings are shown as they stand in the file. Only the start of the report is
        // compared, up to the first words of the advice.
        QVERIFY(text.startsWith("Installed shader archives: 2\nA.ZIP\nb.zip\n\nIris settings:\nshaderPack=A.ZIP\nenableShaders=true\n\n"
                                "Dynamic shadows"));
        QTemporaryDir empty;
        // Without shader packs and settings the headings remain, with blank lines where their
        // content would be.
        QVERIFY(shaderPerformanceText(empty.path()).startsWith("Installed shader archives: 0\n\n\nIris settings:\n\n\nDynamic"));
    }

    void presetSameAsShellAlgorithm_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("preset");
        // These starting files are the ones where two ways of editing lines could easily part: a
        // final newline, a key given twice and no file at all.
        QTest::newRow("trailing newline") << QByteArray("fov:0.5\n") << 0;
        QTest::newRow("repeated key") << QByteArray("renderDistance:16\nrenderDistance:16") << 1;
        QTest::newRow("no file") << QByteArray() << 2;
    }
    void presetSameAsShellAlgorithm()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, preset);
        // Both folders start out the same; each gets the preset through a different function, and
        // the results must match byte for byte.
        QTemporaryDir studio, shell;
        if (!before.isEmpty()) {
            QVERIFY(TestFiles::write(studio.filePath("options.txt"), before));
            QVERIFY(TestFiles::write(shell.filePath("options.txt"), before));
        }
        QString error;
        QVERIFY(applyPresetToFolder(studio.path(), preset, &error));
        QVERIFY(Quorvale::applyGraphicsPreset(shell.path(), preset, &error));
        QCOMPARE(TestFiles::read(studio.filePath("options.txt")), TestFiles::read(shell.filePath("options.txt")));
    }

    void presetEdgeCases()
    {
        QTemporaryDir game;
        const QString options = game.filePath("options.txt");
        QVERIFY(TestFiles::write(options, "renderDistance:16\nfov:0.5\nrenderDistance:16\n"));
        QString error;
        QVERIFY(applyPresetToFolder(game.path(), 1, &error));
        const QByteArray once = TestFiles::read(options);
        // Only the first renderDistance line is changed, from 16 to 8; the repeated one keeps 16.
        // The final newline of the old text leaves an empty line before the added keys.
        QVERIFY(once.startsWith("renderDistance:8\nfov:0.5\nrenderDistance:16\n\nbiomeBlendRadius:0\n"));
        QVERIFY(!once.endsWith('\n'));
        QVERIFY(applyPresetToFolder(game.path(), 2, &error));
        // The second preset must not replace the backup, which still holds the text from before
        // the first one.
        QCOMPARE(TestFiles::read(options + ".quorvale-backup"), QByteArray("renderDistance:16\nfov:0.5\nrenderDistance:16\n"));
    }

    void comparisonTable()
    {
        QTemporaryDir scratch;
        const QList<QStringList> rows = presetComparisonRows(scratch.path());
        // Each row holds a key and its value under the three presets; "Unchanged" marks a key that
        // a preset leaves alone. The middle preset column agrees with what preset 1 writes in
        // presetEdgeCases, such as renderDistance 8.
        const QList<QStringList> expected{
            { "renderDistance", "12", "8", "5" },
            { "simulationDistance", "8", "5", "5" },
            { "particles", "1", "2", "2" },
            { "biomeBlendRadius", "2", "0", "0" },
            { "entityDistanceScaling", "0.75", "0.5", "0.5" },
            { "graphicsMode", "Unchanged", "fast", "fast" },
            { "cloudStatus", "Unchanged", "false", "false" },
            { "enableVsync", "Unchanged", "false", "false" },
            { "mipmapLevels", "Unchanged", "Unchanged", "0" },
            { "maxFps", "Unchanged", "Unchanged", "260" },
        };
        QCOMPARE(rows, expected);
    }

    void parseOptionsRules()
    {
        // Lines with an empty key or no colon are dropped, blanks around a value are kept, and the
        // later a:3 replaces a:1:2. That leaves two keys, a and b.
        const QMap<QString, QString> options = parseOptions(":skip\nnocolon\na:1:2\nb: x \na:3");
        QCOMPARE(options.value("a"), QString("3"));
        QCOMPARE(options.value("b"), QString(" x "));
        QCOMPARE(options.size(), 2);
    }
};

QTEST_GUILESS_MAIN(OptimisationAdviceTest)
#include "OptimisationAdviceTest.moc"
