/*
 * Runs Quorvale::Appearance::validateTheme over a table of theme objects, each paired with the
 * message it must give, where an empty message means the theme is accepted. Apart from the empty
 * object and array rows, every row is the default theme with one or two fields changed, so a
 * refusal can be traced to those fields. Rows with two faults fix which of them is reported. QTest
 * runs validation() once for each row that validation_data() adds.
 */
#include "appearance/Appearance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

using Quorvale::Appearance::defaultTheme;

// The texts are compared word for word, so a change of wording in the validator has to be repeated
// here.
const QString formatMessage = QStringLiteral("Choose an Quorvale theme JSON with format 1.");
const QString nameMessage
    = QStringLiteral("Display name must be 1–40 characters without control characters or markup.");
const QString opacityMessage = QStringLiteral("Panel opacity must be between 70 and 100 percent.");
const QString radiusMessage = QStringLiteral("Corner radius must be 4–18 and blur must be true or false.");

// insert() replaces the value of a known key and adds an unknown one, so this makes both wrong
// values and unknown fields. It works on a fresh copy, so no row affects another.
QJsonObject with(const QString& key, const QJsonValue& value)
{
    QJsonObject theme = defaultTheme();
    theme.insert(key, value);
    return theme;
}

QJsonObject without(const QString& key)
{
    QJsonObject theme = defaultTheme();
    theme.remove(key);
    return theme;
}

} // namespace

class ThemeDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<QJsonObject>("theme");
        QTest::addColumn<QString>("message"); // empty: accepted

        QTest::newRow("default") << defaultTheme() << QString();
        QTest::newRow("empty object") << QJsonObject() << formatMessage;
        // object() of a document that holds an array is an empty object, so the validator gets the
        // same input here as in the row above.
        QTest::newRow("array") << QJsonDocument(QJsonArray{defaultTheme()}).object() << formatMessage;
        QTest::newRow("format as text") << with("format", "1") << formatMessage;
        QTest::newRow("format 2") << with("format", 2) << formatMessage;
        // JSON has one number type, so 1.0 and 1 are the same format, while the text "1" is not.
        QTest::newRow("format 1.0") << with("format", 1.0) << QString();
        QTest::newRow("format missing") << without("format") << formatMessage;

        QTest::newRow("upper-case code") << with("accent", "#ABCDEF") << QString();
        QTest::newRow("three digits") << with("accent", "#abc") << "Theme color accent must use #RRGGBB.";
        QTest::newRow("no hash") << with("accent", "abcdef") << "Theme color accent must use #RRGGBB.";
        QTest::newRow("seven digits") << with("accent", "#abcdef0") << "Theme color accent must use #RRGGBB.";
        QTest::newRow("leading blank") << with("accent", " #abcdef") << "Theme color accent must use #RRGGBB.";
        // border comes before surface both in the insertion and in key order, yet surface is
        // reported: the validator checks colors in an order of its own.
        QJsonObject twoWrong = with("border", "red");
        twoWrong.insert("surface", "#12");
        QTest::newRow("surface and border wrong") << twoWrong << "Theme color surface must use #RRGGBB.";
        QTest::newRow("colour missing") << without("muted") << "Theme color muted must use #RRGGBB.";
        QTest::newRow("colour not text") << with("text", 0xffffff) << "Theme color text must use #RRGGBB.";

        QTest::newRow("name of 40") << with("displayName", QString(40, 'n')) << QString();
        QTest::newRow("name of 41") << with("displayName", QString(41, 'n')) << nameMessage;
        // The blanks count towards the length: 2 + 38 + 2 = 42 is over 40, though the trimmed name
        // would fit.
        QTest::newRow("38 letters with blanks around")
            << with("displayName", "  " + QString(38, 'n') + "  ") << nameMessage;
        // Three characters are within the length limit, so this row shows that a name needs
        // something besides blanks.
        QTest::newRow("blanks only") << with("displayName", "   ") << nameMessage;
        QTest::newRow("less-than") << with("displayName", "Night <Owl") << nameMessage;
        QTest::newRow("greater-than") << with("displayName", "Night> Owl") << nameMessage;
        QTest::newRow("tab") << with("displayName", "Night\tOwl") << nameMessage;
        QTest::newRow("name not text") << with("displayName", 7) << nameMessage;

        QTest::newRow("opacity 69") << with("opacity", 69) << opacityMessage;
        QTest::newRow("opacity 70") << with("opacity", 70) << QString();
        QTest::newRow("opacity 100") << with("opacity", 100) << QString();
        QTest::newRow("opacity 101") << with("opacity", 101) << opacityMessage;
        // Lies between 70 and 100 but is refused: opacity has to be a whole number.
        QTest::newRow("opacity 85.5") << with("opacity", 85.5) << opacityMessage;
        QTest::newRow("radius 3") << with("radius", 3) << radiusMessage;
        QTest::newRow("radius 4") << with("radius", 4) << QString();
        QTest::newRow("radius 18") << with("radius", 18) << QString();
        QTest::newRow("radius 19") << with("radius", 19) << radiusMessage;
        QTest::newRow("blur as text") << with("blur", "true") << radiusMessage;

        QTest::newRow("unknown field") << with("shadow", 1) << "Unknown theme field: shadow";
        // QJsonObject keeps its keys sorted, so glow is met before zebra although it was inserted
        // later.
        QJsonObject twoUnknown = with("zebra", 1);
        twoUnknown.insert("glow", true);
        QTest::newRow("two unknown fields") << twoUnknown << "Unknown theme field: glow";
        // Radius 40 is above 18. Its message wins over the one for glow, so known fields are
        // judged before unknown ones.
        QJsonObject unknownAndWrong = with("glow", true);
        unknownAndWrong.insert("radius", 40);
        QTest::newRow("unknown field checked last") << unknownAndWrong << radiusMessage;
    }

    void validation()
    {
        QFETCH(QJsonObject, theme);
        QFETCH(QString, message);
        // The marker text tells "left alone" apart from "set to empty": an accepted theme must not
        // write to the message at all.
        QString reported = QStringLiteral("untouched");
        QCOMPARE(Quorvale::Appearance::validateTheme(theme, &reported), message.isEmpty());
        QCOMPARE(reported, message.isEmpty() ? QStringLiteral("untouched") : message);
        // Without a place for the message the answer is the same.
        QCOMPARE(Quorvale::Appearance::validateTheme(theme), message.isEmpty());
    }
};

QTEST_MAIN(ThemeDocumentTest)
#include "ThemeDocumentTest.moc"
