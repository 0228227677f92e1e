/*
 * Drives VerificationDialog through its ten-second sequence with a fake clock and checks what it
 * shows at chosen moments. The Shown helper owns the dialog and the time: at() sets the time and
 * calls tick(), after which the label and progress bar can be read. Other tests check the fixed
 * texts, that the dialog refuses to close before the end, and the limits on the dot count. The
 * settings tests write inside a temporary folder that lives as long as the test object.
 */
#include "ui/dialogs/VerificationDialog.h"

#include "core/settings/SettingsStores.h"
#include "support/TestFiles.h"

#include <QCloseEvent>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Fabric12111::VerificationDialog;

namespace {

// A space and a block character, which the dialog appends to the text while the sequence is
// running.
const QString cursor = QStringLiteral(" ") + QChar(0x258C);

// The clock callback captures this, so a Shown must stay where it was built and not be copied or
// moved. The time is declared before the dialog and therefore outlives it.
struct Shown {
    qint64 now = 0;
    VerificationDialog dialog{ nullptr, QColor("#00ff00") };

    Shown()
    {
        // Installed before show(), so the dialog is never visible with the real clock.
        dialog.setClockForTests([this] { return now; });
        dialog.show();
    }
    QString line() const { return dialog.findChild<QLabel*>("lineLabel")->text(); }
    void at(qint64 ms)
    {
        now = ms;
        dialog.tick();
    }
};

}  // namespace

class VerificationDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        // The appearance store is a user settings file: keep it in the test's folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void construction()
    {
        // An invalid colour makes the dialog fall back to #f472b6, which must then reach the title
        // and the progress bar styles alike.
        VerificationDialog dialog(nullptr, QColor());
        QCOMPARE(dialog.objectName(), QString("quorvaleVerification"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.accent(), QColor("#f472b6"));
        QVERIFY(dialog.findChild<QLabel*>("titleLabel")->styleSheet().contains("color: #f472b6;"));
        QVERIFY(dialog.styleSheet().contains("QProgressBar::chunk { background: #f472b6;"));
        QVERIFY(dialog.windowTitle().endsWith(" / Launch sequence"));
        QCOMPARE(dialog.findChild<QLabel*>("noticeLabel")->text(),
                 QString("FICTIONAL VISUAL EFFECT • No real password, bank account, payment, or network verification data is collected."));
        QCOMPARE(dialog.findChild<QLabel*>("subtitleLabel")->text(), QString("MINECRAFT 1.21.11  •  FABRIC  •  VISUAL EFFECT"));
        // The dialog has no text field and no button, so there is nowhere to type or click an
        // answer.
        QVERIFY(dialog.findChildren<QLineEdit*>().isEmpty());
        QVERIFY(dialog.findChildren<QAbstractButton*>().isEmpty());
        QCOMPARE(dialog.findChild<QProgressBar*>("progressBar")->maximum(), 1000);
    }

    void blocks()
    {
        VerificationDialog dialog(nullptr, QColor("#123456"));
        const QStringList lines = dialog.lines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("INITIALIZING CONNECTION...\nPRIMARY IP: 192.0.2.45\nSECONDARY IP: 198.51.100.27"));
        QCOMPARE(lines[1], QString("SECURITY AUTHENTICATION\nROOT PASSWORD: [DEMO PASSWORD]\nAUTHORIZATION GRANTED — SIMULATION"));
        // Both references are eight digits without a leading zero. They vary between dialogs,
        // hence a pattern here and an exact comparison for the other three blocks.
        const QRegularExpression bank("^SIMULATED BANK VERIFICATION\\nBANK: DEMO BANK\\nACCOUNT REFERENCE: DEMO-ACC-([1-9]\\d{7})\\n"
                                      "TRANSACTION ID: DEMO-TXN-([1-9]\\d{7})\\nPAYMENT METHOD: DEMO TRANSFER\\n"
                                      "AMOUNT: ₹149.00 \\(SIMULATION\\)\\nSTATUS: CONFIRMED — SIMULATION$");
        QVERIFY2(bank.match(lines[2]).hasMatch(), qPrintable(lines[2]));
        QCOMPARE(lines[3], QString("SECURITY CHECK COMPLETE\nVERIFIED SUCCESSFULLY ✓\nLAUNCHING MINECRAFT 1.21.11 — FABRIC"));
        QVERIFY(!lines.join("").contains("SBI"));
        VerificationDialog other(nullptr, QColor());
        // Two dialogs must not share the same generated references; block 2 is the one that
        // carries them.
        QVERIFY(other.lines()[2] != lines[2]);
    }

    void timeline_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first tick") << qint64(0) << cursor;
        // A block lasts 2500 ms here and is fully typed by its halfway point, 1250 ms. It then
        // stays unchanged until 2499.
        QTest::newRow("block 1 whole at 1250") << qint64(1250) << "INITIALIZING CONNECTION...\nPRIMARY IP: 192.0.2.45\nSECONDARY IP: 198.51.100.27" + cursor;
        QTest::newRow("block 1 whole at 2499") << qint64(2499) << "INITIALIZING CONNECTION...\nPRIMARY IP: 192.0.2.45\nSECONDARY IP: 198.51.100.27" + cursor;
        QTest::newRow("block 2 starts") << qint64(2500) << cursor;
        QTest::newRow("placeholder visible") << qint64(4350)
                                             << "SECURITY AUTHENTICATION\nROOT PASSWORD: [DEMO PASSWORD]\nAUTHORIZATION GRANTED — SIMULATION" + cursor;
        // One millisecond after the row above, the placeholder turns into 15 bullets, the same
        // length as [DEMO PASSWORD] with its brackets, so the line keeps its length.
        QTest::newRow("bullets") << qint64(4351)
                                 << "SECURITY AUTHENTICATION\nROOT PASSWORD: " + QString(15, QChar(0x2022)) +
                                        "\nAUTHORIZATION GRANTED — SIMULATION" + cursor;
    }
    void timeline()
    {
        QFETCH(qint64, ms);
        Shown shown;
        shown.at(ms);
        QTEST(shown.line(), "shown");
        // The bar runs to 1000 over 10000 ms, so its value is the time divided by ten and rounded
        // down: 4351 ms gives 435.
        QCOMPARE(shown.dialog.findChild<QProgressBar*>("progressBar")->value(), int(ms / 10));
        QVERIFY(shown.dialog.isVisible());
    }

    void placeholderFullyTypedBefore4351()
    {
        Shown shown;
        // 760 ms into the second block, which starts at 2500.
        shown.at(3260);
        QVERIFY(shown.line().contains("[DEMO PASSWORD]"));
    }

    void cannotBeLeftEarly()
    {
        Shown shown;
        shown.at(5000);
        QTest::keyClick(&shown.dialog, Qt::Key_Escape);
        shown.dialog.reject();
        // A QCloseEvent starts out accepted, so the check below passes only if the dialog ignores
        // it explicitly.
        QCloseEvent close;
        QCoreApplication::sendEvent(&shown.dialog, &close);
        QVERIFY(!close.isAccepted());
        shown.dialog.close();
        QVERIFY(shown.dialog.isVisible());
        // 0 is both the initial result and Rejected, so the visibility check above is what shows
        // that the dialog stayed open.
        QCOMPARE(shown.dialog.result(), 0);
    }

    void acceptsAtTheEnd()
    {
        Shown shown;
        // The last millisecond of the sequence: still open, still with the cursor.
        shown.at(9999);
        QVERIFY(shown.dialog.isVisible());
        QVERIFY(shown.line().endsWith(cursor));
        shown.at(10000);
        QVERIFY(shown.dialog.isSequenceFinishedForTests());
        QCOMPARE(shown.dialog.result(), int(QDialog::Accepted));
        // At 10000 ms the last block is shown without the cursor, so it equals the plain text
        // exactly.
        QCOMPARE(shown.line(), shown.dialog.lines().last());
        QVERIFY(!shown.dialog.isVisible());
    }

    void dots_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("unset") << QVariant() << 28;
        // Stored counts are clamped to 25 to 30: 100 becomes 30, 3 becomes 25, and 26 passes
        // through. Without a stored value the count is 28.
        QTest::newRow("many") << QVariant(100) << 30;
        QTest::newRow("few") << QVariant(3) << 25;
        QTest::newRow("in range") << QVariant(26) << 26;
    }
    void dots()
    {
        QFETCH(QVariant, stored);
        // The store as earlier versions left it, a native settings file.
        QByteArray file = "[General]\nreducedMotion=true\n";
        if (stored.isValid())
            file += "starCount=" + stored.toByteArray() + "\n";
        // Written before the stores object is created, so the settings are on disk whenever it
        // reads them.
        QVERIFY(TestFiles::write(m_config.filePath("Quorvale/Appearance.conf"), file));
        SettingsStores stores(m_config.filePath("Quorvale"));
        // Must stay in scope until dotCount() has been called, because that static function is
        // given no store of its own.
        const SettingsStores::Scoped installed(&stores);
        QTEST(VerificationDialog::dotCount(), "count");
    }

    void paintsWithoutTrouble()
    {
        Shown shown;
        // A moment while the first block is still being typed, so painting runs in the middle of
        // the animation.
        shown.at(1234);
        QImage image(shown.dialog.size(), QImage::Format_ARGB32);
        shown.dialog.render(&image);
        QVERIFY(!image.isNull());
    }
};

QTEST_MAIN(VerificationDialogTest)
#include "VerificationDialogTest.moc"
