/*
 * Runs FS::createShortcut against temporary folders and checks the desktop entry it leaves: its
 * lines, file name, permission bits and the result on failure. The written file is read back
 * through linesOf, and writtenLines also decodes the Exec, Name and Icon values with the small
 * parser in this file, so the text is pinned exactly and shown to give back the input. An empty
 * destination resolves to the Desktop folder under HOME, so two tests point HOME at a temporary
 * folder during the call and restore it before they compare anything.
 */
#include "core/DesktopShortcut.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Failures come back as a one-element marker list, so a failed comparison shows the cause. The
// final line feed is cut before the split; otherwise "a\n" would give "a" plus an empty line. An
// empty file also yields the second marker.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { "<missing>" };
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.endsWith('\n'))
        return { "<no final line feed>" };
    return text.chopped(1).split('\n');
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. A failed
// stat gives 0, which equals none of the modes expected below.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Reads a string value back as a desktop entry parser does.
QString unescapeString(const QString& value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash as the last character has nothing to escape, so it is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        // The increment consumes the escaped character too. Without it, two backslashes followed
        // by n would read as a backslash and a line feed instead of a backslash and the letter n.
        const QChar next = value[++i];
        if (next == 's')
            result += ' ';
        else if (next == 'n')
            result += '\n';
        else if (next == 't')
            result += '\t';
        else if (next == 'r')
            result += '\r';
        else if (next == '\\')
            result += '\\';
        else
            return "<invalid escape \\" + QString(next) + ">";
    }
    return result;
}

// Splits an Exec value into its words: string escapes first, then the quoting
// rule, then the "%%" field code.
QStringList execWords(const QString& value)
{
    // Order matters: the text a\\$b first becomes a\$b here, and the quoting loop below then turns
    // that into a$b.
    const QString unescaped = unescapeString(value);
    QStringList words;
    qsizetype i = 0;
    while (i < unescaped.size()) {
        if (unescaped[i] == ' ') {
            ++i;
            continue;
        }
        // Stricter than the format itself, which allows bare words: the tests expect every word in
        // quotes.
        if (unescaped[i] != '"')
            return { "<unquoted word>" };
        QString word;
        // Starts after the opening quote and has no loop condition, because running out of text
        // must return the marker rather than end the word.
        for (++i;; ++i) {
            if (i >= unescaped.size())
                return { "<unterminated quote>" };
            const QChar c = unescaped[i];
            if (c == '"')
                break;
            if (c == '\\') {
                // A null character stands in when the backslash is the last one. It matches none
                // of the four escapable characters, so that case is reported as a stray backslash.
                const QChar next = i + 1 < unescaped.size() ? unescaped[i + 1] : QChar();
                if (next != '"' && next != '`' && next != '$' && next != '\\')
                    return { "<stray backslash>" };
                word += next;
                ++i;
                continue;
            }
            if (c == '`' || c == '$')
                return { "<unescaped reserved character>" };
            word += c;
        }
        ++i;
        // Appended even when empty, so an argument written as "" still counts as a word.
        words.append(word.replace("%%", "%"));
    }
    return words;
}

}  // namespace

class DesktopShortcutTest : public QObject {
    Q_OBJECT

private slots:
    void writtenLines_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("lines");

        // These three lines fill indexes 0 to 2, which puts Exec at 3, Name at 4 and Icon, when
        // there is one, at 5.
        const QStringList head{ "[Desktop Entry]", "Type=Application",
                                "Categories=Game;ActionGame;AdventureGame;Simulation" };

        QTest::newRow("plain words, no icon")
            << "/opt/app/run" << QStringList{ "--launch", "My Pack" } << "My Pack" << ""
            << head + QStringList{ R"(Exec="/opt/app/run" "--launch" "My Pack")", "Name=My Pack" };
        // Two layers of escaping add up. Quoting puts one backslash before $, a quote or a
        // backtick, and string escaping doubles it. A literal backslash becomes two, then four.
        // The percent sign is only doubled.
        QTest::newRow("reserved characters in arguments")
            << "/opt/app/run" << QStringList{ "a$b", "say \"hi\"", "`x`", "50%", R"(C:\dir)" } << "N" << ""
            << head
                   + QStringList{ R"(Exec="/opt/app/run" "a\\$b" "say \\"hi\\"" "\\`x\\`" "50%%" "C:\\\\dir")",
                                  "Name=N" };
        // In the raw strings \n is two characters, a backslash and an n. A real line feed there
        // would start a new line and let the value add a second Exec or Name key.
        QTest::newRow("line feed cannot add a key")
            << "/opt/app/run" << QStringList{ "--launch", "x\nName=y" } << "Evil\nExec=rm -rf ~" << "icon\nX=1"
            << head
                   + QStringList{ R"(Exec="/opt/app/run" "--launch" "x\nName=y")", R"(Name=Evil\nExec=rm -rf ~)",
                                  R"(Icon=icon\nX=1)" };
        QTest::newRow("carriage return, tab and backslash in the name")
            << "/opt/app/run" << QStringList{} << "a\rb\tc\\d" << "/icons/q.png"
            << head + QStringList{ R"(Exec="/opt/app/run")", R"(Name=a\rb\tc\\d)", "Icon=/icons/q.png" };
        QTest::newRow("spaces and quotes in the target")
            << "/opt/my \"app\"/run" << QStringList{ "" } << "Q" << "quorvale"
            << head + QStringList{ R"(Exec="/opt/my \\"app\\"/run" "")", "Name=Q", "Icon=quorvale" };
    }

    void writtenLines()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QStringList, lines);

        QTemporaryDir tmp;
        const QString path = FS::createShortcut(tmp.filePath("entry"), target, arguments, name, icon);
        QCOMPARE(path, tmp.filePath("entry.desktop"));
        // This also guards the indexes used below: a failed comparison leaves the test before
        // written.at() can go out of range.
        QCOMPARE(linesOf(path), lines);

        // Read back as a desktop entry parser would, every word and the name come out whole.
        const QStringList written = linesOf(path);
        // Exec=, Name= and Icon= are all five characters long, hence mid(5) for each.
        QCOMPARE(execWords(written.at(3).mid(5)), QStringList{ target } + arguments);
        QCOMPARE(unescapeString(written.at(4).mid(5)), name);
        if (!icon.isEmpty())
            QCOMPARE(unescapeString(written.at(5).mid(5)), icon);
    }

    void destinationName_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ending added") << "menu/x" << "menu/x.desktop";
        QTest::newRow("ending kept") << "x.desktop" << "x.desktop";
        // Only the exact lower-case ending counts as present, so a second one is appended here.
        QTest::newRow("ending is case-sensitive") << "x.DESKTOP" << "x.DESKTOP.desktop";
        QTest::newRow("missing folders made") << "a/b/c/x" << "a/b/c/x.desktop";
    }

    void destinationName()
    {
        QFETCH(QString, destination);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QString path = FS::createShortcut(tmp.filePath(destination), "/bin/true", {}, "N", "");
        QCOMPARE(path, tmp.filePath(expected));
        QVERIFY(QFileInfo(path).isFile());
    }

    void emptyDestinationGoesToTheDesktop()
    {
        QTemporaryDir tmp;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(tmp.path()));
        // With this unset, the configuration folder defaults to one below HOME, so the user's own
        // choice of Desktop folder cannot leak into the test.
        qunsetenv("XDG_CONFIG_HOME");
        const QString path = FS::createShortcut(QString(), "/bin/true", {}, "My: World?", "");
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // the changed HOME to later tests.
        qputenv("HOME", oldHome);
        // A null array means the variable was not set before, so it stays unset instead of
        // becoming empty.
        if (!oldConfig.isNull())
            qputenv("XDG_CONFIG_HOME", oldConfig);

        // The colon and question mark are replaced in the file name only; the Name line keeps
        // them.
        QCOMPARE(path, tmp.filePath("Desktop/My- World-.desktop"));
        QCOMPARE(linesOf(path).at(4), QString("Name=My: World?"));
    }

    void fileNameStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // Names that mean a folder, or nothing at all, may not be used as they are. Here each dot
        // turns into a dash.
        QTest::newRow("parent folder") << ".." << "--";
        QTest::newRow("this folder") << "." << "-";
        QTest::newRow("empty") << "" << "-";
        QTest::newRow("three dots are a file") << "..." << "...";
        // Only the slashes are replaced. Without a separator the dots no longer climb, and the
        // result is a single plain file name.
        QTest::newRow("climbing path") << "../../x" << "..-..-x";
        QTest::newRow("dot name") << ".hidden" << ".hidden";
        QTest::newRow("invalid characters") << "My: World?" << "My- World-";
        // A file name holds 255 bytes: a long name is cut between characters,
        // leaving room for ".desktop" and the save file's temporary suffix.
        QTest::newRow("300 letters") << QString(300, 'a') << QString(224, 'a');
        // The limit counts UTF-8 bytes, not characters: 112 letters of two bytes make 224.
        QTest::newRow("two-byte letters") << QString(200, QChar(0xe9)) << QString(112, QChar(0xe9));
        // One byte plus 111 times two is 223. Another letter would reach 225, so the cut stops one
        // byte short of the limit instead of splitting it.
        QTest::newRow("two-byte letters after an odd start")
            << "a" + QString(150, QChar(0xe9)) << "a" + QString(111, QChar(0xe9));
        // Four bytes in UTF-8 and a surrogate pair in QString, so 56 of them fill the 224 bytes
        // and a cut must not separate the pair.
        const QString rocket = QString::fromUtf8("\xF0\x9F\x9A\x80");
        QTest::newRow("letters outside the basic plane") << rocket.repeated(100) << rocket.repeated(56);
        // The letter takes one byte and its combining accent two. After the leading "a", 74 pairs
        // end at byte 223; a bare "e" would still fit in byte 224 but would lose its accent.
        const QString accented = QString("e") + QChar(0x301);
        QTest::newRow("a letter keeps its accent") << "a" + accented.repeated(100) << "a" + accented.repeated(74);
    }
    void fileNameStaysInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(FS::shortcutFileName(name), file);

        QTemporaryDir tmp;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // This folder does not exist yet, so whatever is found in it afterwards was made by the
        // call.
        qputenv("HOME", QFile::encodeName(tmp.filePath("home")));
        qunsetenv("XDG_CONFIG_HOME");
        const QString path = FS::createShortcut(QString(), "/bin/true", {}, name, "");
        qputenv("HOME", oldHome);
        if (!oldConfig.isNull())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(path, tmp.filePath("home/Desktop/" + file + ".desktop"));
        // The entry's name is the whole name, however short its file name.
        QCOMPARE(linesOf(path).at(4), "Name=" + name);
        // Hidden entries are listed as well, so a file that landed one or two levels above the
        // Desktop folder would show up here or in the next check.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{ "home" });
        QCOMPARE(QDir(tmp.filePath("home")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{ "Desktop" });
    }

    void nameHoldsNoControlCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        // The literal is split before the last letter because d is a hex digit and would otherwise
        // be read as part of the \x7f escape.
        QTest::newRow("bell, vertical tab, delete") << QString("a\ab\vc\x7f" "d") << "Name=abcd";
        // Only the control characters themselves go; the printable rest of the escape sequence,
        // [31m, stays in the name.
        QTest::newRow("escape and C1") << QString("x\x1b[31my\u0085z") << "Name=x[31myz";
        QTest::newRow("escaped ones stay escaped") << QString("a\nb") << "Name=a\\nb";
    }
    void nameHoldsNoControlCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        QTemporaryDir tmp;
        const QString path = FS::createShortcut(tmp.filePath("entry"), "/bin/true", {}, name, "");
        QCOMPARE(linesOf(path).at(4), line);
    }

    void executableForEveryone()
    {
        QTemporaryDir tmp;
        // The mask can only be read by setting it, so it is changed and put back at once.
        const mode_t mask = ::umask(022);
        ::umask(mask);

        const QString fresh = FS::createShortcut(tmp.filePath("fresh"), "/bin/true", {}, "N", "");
        // The execute bits are added whatever the mask says. With a mask of 022, 0666 becomes 0644
        // and then 0755.
        QCOMPARE(modeOf(fresh), mode_t((0666 & ~mask) | 0111));

        // An existing file is replaced and gains the execute bits.
        const QString existing = tmp.filePath("old.desktop");
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[Desktop Entry]\nType=Link\nURL=x\nName=old entry with more lines than the new one\n");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(existing).constData(), 0600) == 0);
        QCOMPARE(FS::createShortcut(existing, "/bin/true", {}, "N", ""), existing);
        // The old mode is the base here, not the mask: 0600 plus the execute bits gives 0711.
        QCOMPARE(modeOf(existing), mode_t(0711));
        QCOMPARE(linesOf(existing).size(), 5);
        QCOMPARE(linesOf(existing).at(4), QString("Name=N"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QRegularExpression>("warning");
        // A plain file named "blocker" sits where the parent folder would have to be made.
        QTest::newRow("folder blocked by a file")
            << "blocker/x" << QRegularExpression("^Destination path can't be created!$");
        // The ending is added first, so "taken" leads to taken.desktop, which the test has made a
        // folder.
        QTest::newRow("folder where the file goes")
            << "taken" << QRegularExpression("^Couldn't open .*taken.desktop for writing: ");
    }

    void failures()
    {
        QFETCH(QString, destination);
        QFETCH(QRegularExpression, warning);
        QTemporaryDir tmp;
        QFile blocker(tmp.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(QDir(tmp.path()).mkdir("taken.desktop"));

        // Must be registered before the call. The test also fails if the expected warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, warning);
        QCOMPARE(FS::createShortcut(tmp.filePath(destination), "/bin/true", {}, "N", ""), QString());
        QVERIFY(QFileInfo(tmp.filePath("taken.desktop")).isDir());
    }
};

QTEST_GUILESS_MAIN(DesktopShortcutTest)
#include "DesktopShortcutTest.moc"
