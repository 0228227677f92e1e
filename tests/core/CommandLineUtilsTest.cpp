/*
 * Checks the free functions that split, quote and expand command lines, mostly through tables of
 * input and expected output. Expansion runs against a small environment built by hand, so the
 * results do not depend on the machine. The last table covers splitting and expansion together,
 * where the order of the two decides how many arguments come out.
 */
#include "core/CommandLineUtils.h"

#include <QTest>

// Several slots carry the name of the function they test and hide it inside the class, so calls
// need the leading :: to reach the global one.
class CommandLineUtilsTest : public QObject {
    Q_OBJECT

    static QProcessEnvironment environment()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
        env.insert(QStringLiteral("A"), QStringLiteral("1"));
        env.insert(QStringLiteral("B"), QStringLiteral("2"));
        // The next entries are edge cases: a variable that is set but empty, a value that looks
        // like a reference, a value with a space and a name with a letter beyond ASCII.
        env.insert(QStringLiteral("EMPTY"), QString());
        env.insert(QStringLiteral("DOLLAR"), QStringLiteral("$HOME"));
        env.insert(QStringLiteral("WORLD_PATH"), QStringLiteral("/saves/My World"));
        env.insert(QString::fromUtf8("WELT_Ä"), QStringLiteral("umlaut"));
        return env;
    }

private slots:
    void splitArguments_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("white space runs") << "a  b\tc" << QStringList{"a", "b", "c"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only white space") << " \t\n " << QStringList{};
        // Quotes group text but do not end an argument: 'c d' and the e touching it become "c de".
        QTest::newRow("touching quoted pieces") << "-Dx=\"a b\" 'c d'e" << QStringList{"-Dx=a b", "c de"};
        QTest::newRow("escaped quote in double quotes") << "\"say \\\"hi\\\"\"" << QStringList{"say \"hi\""};
        QTest::newRow("escaped backslash in double quotes") << "\"a\\\\b\"" << QStringList{"a\\b"};
        // Inside double quotes a backslash escapes a quote or another backslash; before an n both
        // characters stay.
        QTest::newRow("other backslash kept") << "\"a\\nb\"" << QStringList{"a\\nb"};
        QTest::newRow("trailing backslash in quotes") << "\"a\\" << QStringList{"a\\"};
        QTest::newRow("backslash outside quotes") << "C:\\dir\\x a\\ b" << QStringList{"C:\\dir\\x", "a\\", "b"};
        QTest::newRow("escaped apostrophe in single quotes") << "'it\\'s'" << QStringList{"it's"};
        QTest::newRow("double quote inside single quotes") << "'a \"b\"'" << QStringList{"a \"b\""};
        QTest::newRow("apostrophe inside double quotes") << "\"it's\"" << QStringList{"it's"};
        // Empty quotes produce no argument at all, so an empty argument cannot be passed.
        QTest::newRow("empty quotes alone") << "\"\"" << QStringList{};
        QTest::newRow("empty quotes between") << "a \"\" b" << QStringList{"a", "b"};
        // A missing closing quote is no error; the argument runs to the end of the text.
        QTest::newRow("unclosed quote") << "a \"b c" << QStringList{"a", "b c"};
        QTest::newRow("no-break space separates") << QString::fromUtf8("a\u00a0b") << QStringList{"a", "b"};
    }

    void splitArguments()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, expected);
        QCOMPARE(::splitArguments(commandLine), expected);
    }

    void quoteArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");

        // Only a space triggers quoting, and only then are backslashes and quotes escaped, as the
        // rows below show.
        QTest::newRow("windows path with space") << "C:\\Program Files\\x" << "\"C:\\\\Program Files\\\\x\"";
        QTest::newRow("quote and space") << "say \"hi\"" << "\"say \\\"hi\\\"\"";
        QTest::newRow("quote without space") << "a\"b" << "a\"b";
        QTest::newRow("tab is not a space") << "a\tb" << "a\tb";
        QTest::newRow("plain") << "/usr/bin/java" << "/usr/bin/java";
        QTest::newRow("empty") << "" << "";
        // The last backslash must be doubled, or it would escape the closing quote.
        QTest::newRow("trailing backslash") << "a b\\" << "\"a b\\\\\"";
    }

    void quoteArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QCOMPARE(::quoteArgument(argument), expected);
        // The round trip holds for arguments with a space. Others come back unquoted, so a"b would
        // lose its quote when split and a tab would cut the argument in two.
        if (argument.contains(u' ')) {
            QCOMPARE(::splitArguments(::quoteArgument(argument)), QStringList{argument});
        }
    }

    // Quoting an empty argument adds no quotes, and splitting would drop empty quotes anyway.
    void quotedEmptyArgumentIsDropped() { QCOMPARE(::splitArguments(::quoteArgument(QString())), QStringList{}); }

    void expandEnvironmentVariables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain name") << "$HOME/x" << "/home/u/x";
        QTest::newRow("braced name") << "${HOME}x" << "/home/ux";
        QTest::newRow("two in a row") << "$HOME$HOME" << "/home/u/home/u";
        QTest::newRow("name at the end") << "x=$A" << "x=1";
        QTest::newRow("adjacent short names") << "$A$B" << "12";
        QTest::newRow("unset stays") << "$NOPE" << "$NOPE";
        // An unknown name also keeps the reference touching it from expanding, although $HOME$HOME
        // expands twice.
        QTest::newRow("unset hides the next reference") << "$NOPE$HOME" << "$NOPE$HOME";
        QTest::newRow("unset braced stays") << "${NOPE}/x" << "${NOPE}/x";
        // A variable with an empty value is treated like an unset one: the reference stays in the
        // text.
        QTest::newRow("empty value stays") << "$EMPTY and ${EMPTY}" << "$EMPTY and ${EMPTY}";
        QTest::newRow("lone trailing dollar") << "cost$" << "cost$";
        QTest::newRow("unclosed brace") << "${HOME" << "${HOME";
        QTest::newRow("double dollar") << "$$HOME" << "$$HOME";
        // A dollar sign without a name does not block a later reference, so only $A is replaced.
        QTest::newRow("dollar before space") << "$ $A" << "$ 1";
        // Values are inserted in a single pass: $DOLLAR gives the text $HOME, not /home/u.
        QTest::newRow("values are not expanded again") << "$DOLLAR" << "$HOME";
        QTest::newRow("braces take any characters") << "${WORLD_PATH}!" << "/saves/My World!";
        QTest::newRow("name ends at a dash") << "$A-$B" << "1-2";
        QTest::newRow("letters beyond ASCII") << QString::fromUtf8("$WELT_Ä.") << "umlaut.";
        QTest::newRow("no references") << "plain text" << "plain text";
    }

    void expandEnvironmentVariables()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::expandEnvironmentVariables(text, environment()), expected);
    }

    void splitArgumentsWithEnvironment_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("expected");

        // The line must be split before values are inserted, or the space in "/saves/My World"
        // would make three arguments out of two.
        QTest::newRow("value with a space stays one argument")
            << "run ${WORLD_PATH}" << QStringList{"run", "/saves/My World"};
        // The space inside the quotes belongs to the argument, and the reference in it is still
        // expanded.
        QTest::newRow("quoted reference") << "edit \"$HOME/my file\" -v" << QStringList{"edit", "/home/u/my file", "-v"};
        QTest::newRow("unset kept") << "x $NOPE" << QStringList{"x", "$NOPE"};
    }

    void splitArgumentsWithEnvironment()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, expected);
        QCOMPARE(::splitArgumentsWithEnvironment(commandLine, environment()), expected);
    }
};

QTEST_GUILESS_MAIN(CommandLineUtilsTest)
#include "CommandLineUtilsTest.moc"
