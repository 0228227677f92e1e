/*
 * Splits a command line into arguments with one pass over its characters, and fills in environment
 * references with a small state machine that edits the text in place. The combined entry point
 * splits first and expands afterwards, so spaces or quotes in a variable's value never start a new
 * argument. No state is kept between calls.
 */
#include "core/CommandLineUtils.h"

namespace {

bool isNameCharacter(QChar c)
{
    // ASCII is tested by range so that the underscore counts as part of a name; past it, Unicode
    // letters and numbers count too.
    const char16_t u = c.unicode();
    if (u < 0x80) {
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
    }
    return c.isLetterOrNumber();
}

}  // namespace

QStringList splitArguments(const QString& commandLine)
{
    QStringList arguments;
    QString current;
    QChar openQuote;
    bool inQuotes = false;
    bool escaped = false;

    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (escaped) {
            current += c;
            escaped = false;
        } else if (inQuotes) {
            // At the last character this is a null QChar, which matches neither case below, so a
            // backslash there stays literal. Between double quotes \" gives a quote, while \'
            // keeps its backslash.
            const QChar next = i + 1 < commandLine.size() ? commandLine.at(i + 1) : QChar();
            if (c == u'\\' && (next == openQuote || next == u'\\')) {
                escaped = true;
            } else if (c == openQuote) {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c.isSpace()) {
            // Empty when several spaces follow each other or after a bare pair of quotes; neither
            // yields an argument.
            if (!current.isEmpty()) {
                arguments.append(current);
                current.clear();
            }
        } else if (c == u'"' || c == u'\'') {
            // The text gathered so far is kept, so a"b c"d becomes the single argument ab cd.
            inQuotes = true;
            openQuote = c;
        } else {
            current += c;
        }
    }
    // No space follows the last argument, so it is added here, as is the text of a quote left
    // open.
    if (!current.isEmpty()) {
        arguments.append(current);
    }
    return arguments;
}

QString quoteArgument(const QString& argument)
{
    if (!argument.contains(u' ')) {
        return argument;
    }
    QString quoted = argument;
    // Backslashes go first; done second, this would double the ones added before the quotes.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'"', QStringLiteral("\\\""));
    return u'"' + quoted + u'"';
}

QString expandEnvironmentVariables(const QString& text, const QProcessEnvironment& environment)
{
    enum class State { Plain, AfterDollar, Name, BracedName };

    QString result = text;
    State state = State::Plain;
    qsizetype dollar = 0;
    qsizetype i = 0;
    while (i < result.size()) {
        const QChar c = result.at(i);
        switch (state) {
            case State::Plain:
                if (c == u'$') {
                    state = State::AfterDollar;
                    dollar = i;
                }
                ++i;
                break;
            case State::AfterDollar:
                if (c == u'{') {
                    state = State::BracedName;
                } else if (isNameCharacter(c)) {
                    state = State::Name;
                } else {
                    state = State::Plain;
                }
                ++i;
                break;
            case State::Name: {
                if (isNameCharacter(c)) {
                    ++i;
                    break;
                }
                state = State::Plain;
                // i stands just past the name: in $AB/x dollar is 0 and i is 3, so two characters
                // from index 1 are taken.
                const QString value = environment.value(result.mid(dollar + 1, i - dollar - 1), QString());
                if (value.isEmpty()) {
                    ++i;
                    break;
                }
                result.replace(dollar, i - dollar, value);
                // The character that ended the name is looked at again: $A$B expands both.
                i = dollar + value.size();
                break;
            }
            case State::BracedName: {
                if (c != u'}') {
                    ++i;
                    break;
                }
                state = State::Plain;
                const QString value = environment.value(result.mid(dollar + 2, i - dollar - 2), QString());
                if (value.isEmpty()) {
                    ++i;
                    break;
                }
                // The closing brace goes too: for ${AB} dollar is 0 and i is 4, so five characters
                // are replaced.
                result.replace(dollar, i + 1 - dollar, value);
                // Scanning resumes after the inserted value, so a dollar sign inside it is not
                // expanded.
                i = dollar + value.size();
                break;
            }
        }
    }
    // A name that runs to the end of the text has no character after it to close it in the loop.
    // An unclosed ${ is left as written.
    if (state == State::Name) {
        const QString value = environment.value(result.mid(dollar + 1), QString());
        if (!value.isEmpty()) {
            result.replace(dollar, result.size() - dollar, value);
        }
    }
    return result;
}

QStringList splitArgumentsWithEnvironment(const QString& commandLine, const QProcessEnvironment& environment)
{
    QStringList arguments = splitArguments(commandLine);
    for (QString& argument : arguments) {
        argument = expandEnvironmentVariables(argument, environment);
    }
    return arguments;
}
