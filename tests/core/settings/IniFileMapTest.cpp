/*
 * Checks IniFileMap by writing small files into a temporary folder, loading or saving them, and
 * comparing the store with fixed values or with what QSettings reads from the same path. A
 * function ending in _data fills a table, and Qt Test runs the function of the same name once for
 * each row. The tests share just the folder, the file counter and two helpers, so each builds its
 * own store and can run alone. Where a critical log message is expected, it is announced with
 * ignoreMessage before the call that logs it, because an announcement that finds no match fails
 * the test.
 */
#include "core/settings/IniFileMap.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <optional>

class IniFileMapTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised before use, so the first file is file1.cfg. It is not reset between tests or rows; a
    // reset would hand out a path whose contents QSettings may still hold in its cache.
    int m_counter = 0;

    // A fresh path for every file: QSettings caches parsed files by name.
    QString freshPath() { return m_dir.filePath(QString("file%1.cfg").arg(++m_counter)); }

    // Writes the bytes exactly as given, with no text mode, so that CR LF and byte order marks
    // reach the reader unchanged. The file is closed when the helper returns, and so is complete
    // on disk before a test loads it. A fixture that cannot be written ends the whole run.
    QString writeText(const QByteArray& text)
    {
        const QString path = freshPath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the fixture");
        return path;
    }

    // Gives an empty array for a file that cannot be opened, which a caller cannot tell from an
    // empty file.
    static QByteArray readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Qt Test runs this before the other tests and skips them all if it fails, so they can rely on
    // the folder being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Saving adds the version to the store itself as well as to the file, which is why the store
    // is checked before the file is read.
    void saveEmptyStoreWritesVersion()
    {
        IniFileMap store;
        const QString path = freshPath();
        QVERIFY(store.saveFile(path));
        QCOMPARE(store.value("ConfigVersion"), QVariant("1.3"));

        // Read with QSettings and not with IniFileMap, so that an error made alike in saving and
        // loading cannot hide itself. Keys of the general section are listed without a section
        // prefix.
        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.allKeys(), QStringList{ "ConfigVersion" });
        QCOMPARE(file.value("ConfigVersion"), QVariant("1.3"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // Kept apart from "value" because the INI form does not record the type of numbers and
        // bools: 512 is stored as an int and comes back as the text "512".
        QTest::addColumn<QVariant>("loaded");
        QTest::newRow("text") << "Name" << QVariant("Quorvale") << QVariant("Quorvale");
        QTest::newRow("separators and quotes stay")
            << "Args" << QVariant("\"a;b=c,d\"") << QVariant("\"a;b=c,d\"");
        QTest::newRow("comment marks and escapes") << "Cmd" << QVariant("x # y \\n \\") << QVariant("x # y \\n \\");
        QTest::newRow("line feed and blanks") << "Notes" << QVariant("  two\nlines ") << QVariant("  two\nlines ");
        QTest::newRow("unicode") << "Title" << QVariant("Über ✓") << QVariant("Über ✓");
        QTest::newRow("number comes back as text") << "MinMemAlloc" << QVariant(512) << QVariant("512");
        QTest::newRow("bool comes back as text") << "ShowConsole" << QVariant(true) << QVariant("true");
        QTest::newRow("list") << "Dirs" << QVariant(QStringList{ "a", "b c" }) << QVariant(QStringList{ "a", "b c" });
        // The length is passed because the NUL would otherwise end the literal after "x". The
        // value must come back as bytes, not as text.
        QTest::newRow("bytes") << "Blob" << QVariant(QByteArray("x\0y", 3)) << QVariant(QByteArray("x\0y", 3));
        QTest::newRow("grouped key") << "UI/mods_Page/ColumnSizes" << QVariant("10,20") << QVariant("10,20");
        QTest::newRow("empty text") << "Empty" << QVariant(QString("")) << QVariant(QString(""));
    }
    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, loaded);
        IniFileMap store;
        store.insert(key, value);
        const QString path = freshPath();
        QVERIFY(store.saveFile(path));

        IniFileMap reread;
        QVERIFY(reread.loadFile(path));
        // The inserted key and the ConfigVersion that saving added.
        QCOMPARE(reread.size(), 2);
        QCOMPARE(reread.value(key), loaded);
        QCOMPARE(reread.value("ConfigVersion"), QVariant("1.3"));
    }

    // A version other than the current one survives both loading and saving: 2.0 is not turned
    // into 1.3. The quotes around x,y belong to the INI syntax and are gone after loading; without
    // them the comma would make the value a list.
    void otherVersionIsKept()
    {
        const QString path = writeText("[General]\nConfigVersion=2.0\nA=\"x,y\"\n");
        IniFileMap store;
        QVERIFY(store.loadFile(path));
        QCOMPARE(store.value("ConfigVersion"), QVariant("2.0"));
        QCOMPARE(store.value("A"), QVariant("x,y"));

        const QString saved = freshPath();
        QVERIFY(store.saveFile(saved));
        QCOMPARE(QSettings(saved, QSettings::IniFormat).value("ConfigVersion"), QVariant("2.0"));
    }

    // A failed load adds nothing, not even ConfigVersion, so the inserted key must be the sole one
    // left.
    void missingFileLeavesStoreAlone()
    {
        IniFileMap store;
        store.insert("Kept", 1);
        QVERIFY(!store.loadFile(m_dir.filePath("does-not-exist.cfg")));
        QCOMPARE(store.keys(), QStringList{ "Kept" });
    }

    // An empty file, unlike one that does not exist, counts as loaded. Loading then supplies the
    // version itself, without a save.
    void emptyFileGivesCurrentVersion()
    {
        IniFileMap store;
        QVERIFY(store.loadFile(writeText("")));
        QCOMPARE(store.keys(), QStringList{ "ConfigVersion" });
        QCOMPARE(store.value("ConfigVersion"), QVariant("1.3"));
    }

    // A bad line spoils only itself: the other lines are the player's settings.
    void malformedLineKeepsTheOthers_data()
    {
        QTest::addColumn<QByteArray>("text");
        // With the header unusable, the keys below it still belong to the general section, where
        // keys before a first header go. A is therefore found as "A" and not under some prefix.
        QTest::newRow("header without its bracket") << QByteArray("[General\nConfigVersion=1.3\nA=1\n");
        QTest::newRow("header typo at the end") << QByteArray("[General]\nConfigVersion=1.3\nA=1\n[broken\n");
    }
    void malformedLineKeepsTheOthers()
    {
        // A bad line is reported in two ways, by the critical message and by lastLoadProblem(),
        // while loadFile() still returns true. Kept stays the int 1 because loading does not touch
        // it; A comes from the file and so is the text "1".
        QFETCH(QByteArray, text);
        IniFileMap store;
        store.insert("Kept", 1);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^A format error occurred while loading INI file .*\\(is the file malformed or corrupted\\?\\)$"));
        QVERIFY(store.loadFile(writeText(text)));
        QCOMPARE(store.value("Kept"), QVariant(1));
        QCOMPARE(store.value("A"), QVariant("1"));
        QCOMPARE(store.lastLoadProblem().kind, IniFileMap::LoadProblem::BadLines);
    }

    // A section header that names no section is a bad line of its own: the
    // keys after it stay in the section they were in, never re-filed under
    // the typo. A header QSettings reads as one (trailing text, blanks, a
    // comment after the "]") stays a header.
    void badHeaderLeavesTheKeysWhereTheyWere_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Each entry is "key=value" with the full key, so a key filed under the wrong section
        // shows up as a different string.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("bad");
        const QByteArray top = "[General]\nConfigVersion=1.3\nJvmArgs=-Xmx2G\n";
        // In the order of the store's keys, not of the file: comparison is by character code, so
        // capitals come first and iconKey precedes name, although the file has it last.
        const QStringList instance{ "ConfigVersion=1.3", "JvmArgs=-Xmx2G", "iconKey=flame", "name=Survival", "notes=mine" };
        const QByteArray keys = "name=Survival\nnotes=mine\niconKey=flame\n";
        QTest::newRow("an instance file, a typo before the name") << top + "[Broken section\n" + keys << instance << true;
        QTest::newRow("a bracket alone") << top + "[\n" + keys << instance << true;
        QTest::newRow("an empty header") << top + "[]\n" + keys << instance << true;
        QTest::newRow("a blank header") << top + "[ ]\n" + keys << instance << true;
        QTest::newRow("indented") << top + "\t [Broken\n" + keys << instance << true;
        QTest::newRow("a typo with a comment") << top + "[Broken ; the look\n" + keys << instance << true;
        QTest::newRow("lines ending in CR LF")
            << QByteArray(top + "[Broken section\n" + keys).replace("\n", "\r\n") << instance << true;
        // The bad header comes before a good [General], which then has to take effect as usual.
        QTest::newRow("at the very top") << "[Broken\n" + top + keys << instance << true;
        // No good header at all here: every key has to land in the general section.
        QTest::newRow("at the very top, before General")
            << QByteArray("[Broken\nConfigVersion=1.3\nJvmArgs=-Xmx2G\n") + keys << instance << true;
        QTest::newRow("at the very end, no line feed") << top + keys + "[Broken" << instance << true;
        // The line does not begin with "[", so it is no header, and as it has no "=" it is no
        // entry either. It is passed over without being reported as a bad line.
        QTest::newRow("a closing bracket first") << top + "]x\n" + keys << instance << false;
        // The section is named by what stands between the brackets. The "b" is dropped, so the key
        // is UI/Theme and nothing is reported.
        QTest::newRow("text after the header") << top + "[UI]b\nTheme=dark\n"
                                               << QStringList{ "ConfigVersion=1.3", "JvmArgs=-Xmx2G", "UI/Theme=dark" } << false;
        QTest::newRow("blanks after the header") << top + "[UI]   \nTheme=dark\n"
                                                 << QStringList{ "ConfigVersion=1.3", "JvmArgs=-Xmx2G", "UI/Theme=dark" } << false;
        QTest::newRow("a comment after the header") << top + "[UI] ; the look\nTheme=dark\n"
                                                    << QStringList{ "ConfigVersion=1.3", "JvmArgs=-Xmx2G", "UI/Theme=dark" } << false;
        // The launcher's own file: the typo in the middle of a section, and a
        // section after it still its own.
        QTest::newRow("the launcher's file, a typo in a section")
            << QByteArray("[General]\nConfigVersion=1.3\nLanguage=en_GB\n[UI]\nTheme=dark\n[Display\nScale=2\n"
                          "[Java]\nPath=/usr/bin/java\n")
            << QStringList{ "ConfigVersion=1.3", "Java/Path=/usr/bin/java", "Language=en_GB", "UI/Scale=2", "UI/Theme=dark" }
            << true;
        // The same typo as in the row before, but met while the general section is current, so the
        // keys after it get no prefix at all.
        QTest::newRow("the launcher's file, a typo in General")
            << QByteArray("[General]\nConfigVersion=1.3\nLanguage=en_GB\n[Display\nFirstRunDone=true\nMaxMemAlloc=4096\n")
            << QStringList{ "ConfigVersion=1.3", "FirstRunDone=true", "Language=en_GB", "MaxMemAlloc=4096" } << true;
        // Without a ConfigVersion the file is read line by line, with no sections. The bad header
        // must be reported on that path too, and the current version is added.
        QTest::newRow("an unversioned file") << QByteArray("name=Survival\n[Broken\nnotes=mine\n")
                                            << QStringList{ "ConfigVersion=1.3", "name=Survival", "notes=mine" } << true;
    }
    void badHeaderLeavesTheKeysWhereTheyWere()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, entries);
        QFETCH(bool, bad);
        // Announced just for the bad rows: in the others no message comes, and the unmet
        // announcement would fail them.
        if (bad)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^A format error occurred while loading INI file .*\\(is the file malformed or corrupted\\?\\)$"));
        IniFileMap store;
        QVERIFY(store.loadFile(writeText(text)));
        QStringList loaded;
        // Walks the store in key order, which is why the expected lists are sorted. The values are
        // turned to text, so this compares contents and not types.
        for (auto it = store.constBegin(); it != store.constEnd(); ++it)
            loaded << it.key() + "=" + it.value().toString();
        QCOMPARE(loaded, entries);
        QCOMPARE(store.lastLoadProblem().kind, bad ? IniFileMap::LoadProblem::BadLines : IniFileMap::LoadProblem::None);

        // Written again, the file holds the same: the keys in their sections.
        const QString path = freshPath();
        // The second load runs without an announced message. Equality with the first store shows
        // that saving put each key back into its section and that a bad header does not change the
        // data over a save and load.
        QVERIFY(store.saveFile(path));
        IniFileMap again;
        QVERIFY(again.loadFile(path));
        QCOMPARE(again, store);
        // The file's text is passed as the failure message, so a failing row shows what was
        // written.
        QVERIFY2(!readText(path).contains("Broken"), readText(path).constData());
    }

    // Loading merges into the store. The second file replaces B, adds C and leaves A, which it
    // does not mention, as it was.
    void loadingNeverRemovesKeys()
    {
        IniFileMap store;
        QVERIFY(store.loadFile(writeText("[General]\nConfigVersion=1.3\nA=1\nB=2\n")));
        QVERIFY(store.loadFile(writeText("[General]\nConfigVersion=1.3\nB=3\nC=4\n")));
        QCOMPARE(store.value("A"), QVariant("1"));
        QCOMPARE(store.value("B"), QVariant("3"));
        QCOMPARE(store.value("C"), QVariant("4"));
    }

    // Files from before the INI writer: one key=value per line.
    void unversionedLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("plain") << QByteArray("name=Pack\n") << "name" << QVariant("Pack");
        QTest::newRow("blanks around key and value") << QByteArray("  name  =  Pack One  \n") << "name" << QVariant("Pack One");
        // Quotes are removed when the text between them holds a comma, a semicolon or an equals
        // sign, as in this row and the two after it. Around plain text such as "ab" they are part
        // of the value and stay.
        QTest::newRow("quoted with comma") << QByteArray("args=\"a,b\"\n") << "args" << QVariant("a,b");
        QTest::newRow("quoted with semicolon") << QByteArray("args=\"a;b\"\n") << "args" << QVariant("a;b");
        QTest::newRow("quoted with equals") << QByteArray("args=\"a=b\"\n") << "args" << QVariant("a=b");
        QTest::newRow("quoted plain keeps quotes") << QByteArray("args=\"ab\"\n") << "args" << QVariant("\"ab\"");
        // The value is everything after the first "=", so jvm=-Da=b gives the key "jvm" and the
        // value "-Da=b".
        QTest::newRow("only the first equals splits") << QByteArray("jvm=-Da=b\n") << "jvm" << QVariant("-Da=b");
        // The blank before the "#" goes together with the remark. A backslash before the "#" makes
        // it an ordinary character, as the next row shows.
        QTest::newRow("trailing remark") << QByteArray("notes=value #remark\n") << "notes" << QVariant("value");
        QTest::newRow("escaped hash") << QByteArray("notes=a\\#b\n") << "notes" << QVariant("a#b");
        QTest::newRow("doubled backslash") << QByteArray("path=C:\\\\games\n") << "path" << QVariant("C:\\games");
        QTest::newRow("line feed escape") << QByteArray("notes=a\\nb\n") << "notes" << QVariant("a\nb");
        QTest::newRow("tab escape") << QByteArray("notes=a\\tb\n") << "notes" << QVariant("a\tb");
        // A backslash before a character with no meaning of its own yields that character: a\=b\q
        // becomes a=bq. At the end of a line, with nothing to follow it, the backslash is dropped.
        QTest::newRow("other escape") << QByteArray("notes=a\\=b\\q\n") << "notes" << QVariant("a=bq");
        QTest::newRow("lone trailing backslash") << QByteArray("notes=ab\\\n") << "notes" << QVariant("ab");
        QTest::newRow("carriage returns") << QByteArray("a=1\r\nname=Pack\r\n") << "name" << QVariant("Pack");
        QTest::newRow("no final line feed") << QByteArray("a=1\nname=Pack") << "name" << QVariant("Pack");
        QTest::newRow("later line wins") << QByteArray("name=One\nname=Two\n") << "name" << QVariant("Two");
        QTest::newRow("section header ignored")
            << QByteArray("[General]\nname=Pack\n") << "name" << QVariant("Pack");
        QTest::newRow("utf-8") << QByteArray("name=Über\n") << "name" << QVariant("Über");
        QTest::newRow("utf-8 byte order mark") << QByteArray("\xEF\xBB\xBFname=Pack\n") << "name" << QVariant("Pack");
        // From here on the rows cover keys whose old values are converted on loading, by name. A
        // single text becomes a JSON array with one element.
        QTest::newRow("linked instances become JSON")
            << QByteArray("linkedInstances=abc\n") << "linkedInstances" << QVariant("[\"abc\"]");
        // The line is split at the first "=", which leaves the text "A=b" for Env. That is not a
        // map, so the result is an empty JSON object and not an attempt to parse the text.
        QTest::newRow("text environment becomes empty object") << QByteArray("Env=A=b\n") << "Env" << QVariant("{}");
        QTest::newRow("geometry stays text")
            << QByteArray("MainWindowGeometry=AdnQywAD\n") << "MainWindowGeometry" << QVariant("AdnQywAD");
        // The three characters abc are taken as bytes and encoded, which gives YWJj.
        // MainWindowGeometry above is left as it is, so the two kinds of key must not be treated
        // alike.
        QTest::newRow("column state becomes Base64")
            << QByteArray("UI/mods_Page/Columns=abc\n") << "UI/mods_Page/Columns" << QVariant("YWJj");
    }
    void unversionedLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        IniFileMap store;
        QVERIFY(store.loadFile(writeText(text)));
        QCOMPARE(store.value(key), expected);
        // A file without a version is marked as current once loaded, so after a save its values
        // are not converted a second time.
        QCOMPARE(store.value("ConfigVersion"), QVariant("1.3"));
    }

    // Which reader a file goes to: the INI reader keeps a trailing "#..." of a
    // value, the line reader drops it as a remark. The INI reader alone sees
    // a "ConfigVersion" key in the general section.
    void formIsTheIniReadersVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reader");
        // This value tells the two readers apart: it loads as "value #remark" from the INI reader
        // and as "value" from the line reader.
        const QByteArray value("A=value #remark\n");
        QTest::newRow("version before any header") << "ConfigVersion=1.3\n" + value << "ini";
        QTest::newRow("version under General") << "[General]\nConfigVersion=1.3\n" + value << "ini";
        QTest::newRow("version under general") << "[general]\nConfigVersion=1.3\n" + value << "ini";
        QTest::newRow("version with blanks") << "  ConfigVersion  =  1.3\n" + value << "ini";
        // The version counts wherever it stands in the general section, so the choice of reader
        // cannot be made from the first lines alone.
        QTest::newRow("version last") << value + "ConfigVersion=1.3\n" << "ini";
        QTest::newRow("version after a return to General")
            << "[Other]\nB=1\n[General]\nConfigVersion=1.3\n" + value << "ini";
        // The literal is split in two because a \x escape takes in all hexadecimal digits that
        // follow, and the "C" of ConfigVersion is one.
        QTest::newRow("version after a byte order mark") << "\xEF\xBB\xBF" "ConfigVersion=1.3\n" + value << "ini";
        // Keys under another section get its prefix, so this one is Other/ConfigVersion and does
        // not count as the version.
        QTest::newRow("version under another section") << value + "[Other]\nConfigVersion=1.3\n" << "lines";
        QTest::newRow("longer key") << "ConfigVersions=1.3\n" + value << "lines";
        QTest::newRow("key without value") << "ConfigVersion\n" + value << "lines";
        QTest::newRow("version commented out") << ";ConfigVersion=1.3\n" + value << "lines";
        QTest::newRow("version as a value") << "Other=ConfigVersion=1.3\n" + value << "lines";
        QTest::newRow("no version") << value << "lines";
    }
    void formIsTheIniReadersVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reader);
        const QString path = writeText(text);
        // The reference: Qt's own reader finds the version or not.
        QCOMPARE(QSettings(path, QSettings::IniFormat).contains("ConfigVersion"), reader == "ini");
        const QVariant expected = reader == "ini" ? QVariant("value #remark") : QVariant("value");
        IniFileMap fromFile;
        QVERIFY(fromFile.loadFile(path));
        QCOMPARE(fromFile.value("A"), expected);
        // The same bytes without a file must be sent to the same reader, so both ways of loading
        // are held to one expected value.
        IniFileMap fromBytes;
        QVERIFY(fromBytes.loadBytes(text));
        QCOMPARE(fromBytes.value("A"), expected);
    }

    void unreadableFileLeavesStoreAlone()
    {
        // File permissions do not stop root from reading, so the load would succeed and the test
        // would fail for no good reason.
        if (geteuid() == 0)
            QSKIP("root reads any file");
        const QString path = writeText("name=Pack\n");
        // Leaves write permission alone, so the file exists but cannot be opened for reading.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        IniFileMap store;
        store.insert("Kept", 1);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^An access error occurred while loading INI file[: ]"));
        QVERIFY(!store.loadFile(path));
        QCOMPARE(store.keys(), QStringList{ "Kept" });
    }

    void unversionedSkipsNonEntries()
    {
        IniFileMap store;
        // The first and the last comment both contain "=", so a reader that looked for "=" before
        // looking for "#" would take them as keys. Blank lines and a line without "=" are passed
        // over as well.
        QVERIFY(store.loadFile(writeText("# comment=not a key\n\n   \nno equals here\n  # indented=comment\nkey=value\n")));
        QCOMPARE(store.keys(), QStringList({ "ConfigVersion", "key" }));
    }

    // Older versions written by the INI writer; "1.1" also quoted some texts.
    void versionedForms_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QVariant>("expected");

        // Nine bytes with a NUL in the middle; the explicit length keeps those after it. The
        // expected text is their Base64 form, so a conversion that stopped at the NUL would be
        // noticed.
        const QByteArray columnState("col\0state", 9);
        // These conversions apply to both older versions alike. The version is put before the row
        // name to keep the names distinct.
        for (const QString version : { "1.1", "1.2" }) {
            const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s %s", qPrintable(version), name); };
            row("geometry bytes") << version << "MainWindowGeometry" << QByteArray("@ByteArray(AdnQywAD)")
                                  << QVariant("AdnQywAD");
            row("window state bytes") << version << "ConsoleWindowState" << QByteArray("@ByteArray(AAAA/wAA)")
                                      << QVariant("AAAA/wAA");
            // In the file the NUL is written as the escape \0, which the INI reader turns back
            // into one byte before the conversion.
            row("column state bytes") << version << "UI/mods_Page/Columns" << QByteArray("@ByteArray(col\\0state)")
                                      << QVariant(QString::fromLatin1(columnState.toBase64()));
            // The key differs from the converted one just by its ending. It must stay a byte
            // array, so the conversion has to match the end of the key and not "Columns" anywhere
            // in it.
            row("column sizes untouched") << version << "UI/mods_Page/ColumnSizes" << QByteArray("@ByteArray(sizes)")
                                          << QVariant(QByteArray("sizes"));
            // An unquoted comma makes the INI reader return a list of two texts, which becomes a
            // JSON array in the same order.
            row("linked instances list") << version << "linkedInstances" << QByteArray("one, two")
                                         << QVariant("[\"one\",\"two\"]");
            row("environment map") << version << "Env"
                                   << QByteArray("@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x41\\0\\0\\0\\n\\0\\0\\0\\x2\\0\\x62)")
                                   << QVariant("{\"A\":\"b\"}");
            row("plain text") << version << "Name" << QByteArray("Pack") << QVariant("Pack");
            row("quoted plain text keeps quotes") << version << "Name" << QByteArray("\"\\\"ab\\\"\"")
                                                  << QVariant("\"ab\"");
        }
        // The outer quotes are INI syntax and the escaped ones are part of the value. In 1.1 those
        // inner quotes were added around texts with a semicolon or comma and are removed on
        // loading; from 1.2 on the same bytes mean a text that really has quotes.
        QTest::newRow("1.1 quoted semicolon") << "1.1" << "Args" << QByteArray("\"\\\"a;b\\\"\"") << QVariant("a;b");
        QTest::newRow("1.1 quoted comma") << "1.1" << "Args" << QByteArray("\"\\\"x,y\\\"\"") << QVariant("x,y");
        QTest::newRow("1.2 quotes are data") << "1.2" << "Args" << QByteArray("\"\\\"a;b\\\"\"") << QVariant("\"a;b\"");
        QTest::newRow("1.3 quotes are data") << "1.3" << "Args" << QByteArray("\"\\\"a;b\\\"\"") << QVariant("\"a;b\"");
        // A file that already has the current version is taken as it is, so the value stays a byte
        // array where 1.1 and 1.2 would give text.
        QTest::newRow("1.3 bytes are not converted")
            << "1.3" << "MainWindowGeometry" << QByteArray("@ByteArray(AdnQywAD)") << QVariant(QByteArray("AdnQywAD"));
    }
    void versionedForms()
    {
        QFETCH(QString, version);
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        QFETCH(QVariant, expected);

        QByteArray text = "[General]\nConfigVersion=" + version.toUtf8() + "\n";
        // A key with a prefix is written under its section header: UI/mods_Page/Columns becomes
        // mods_Page/Columns below [UI], mid(3) cutting off the three characters "UI/".
        if (key.startsWith("UI/"))
            text += "[UI]\n" + key.mid(3).toUtf8() + "=" + written + "\n";
        else
            text += key.toUtf8() + "=" + written + "\n";

        IniFileMap store;
        QVERIFY(store.loadFile(writeText(text)));
        QCOMPARE(store.value(key), expected);
        QCOMPARE(store.value("ConfigVersion"), QVariant("1.3"));

        // Saved in the current form, it reads back the same.
        const QString saved = freshPath();
        // The saved file must carry version 1.3. Under its old version it would be converted again
        // on the next load, and the column state, for one, would be Base64-encoded twice.
        QVERIFY(store.saveFile(saved));
        IniFileMap reread;
        QVERIFY(reread.loadFile(saved));
        QCOMPARE(reread.value(key), expected);
        QCOMPARE(reread.value("ConfigVersion"), QVariant("1.3"));
    }

    // Whatever way a file of the writer's form is read, the store holds what
    // QSettings itself reads from it: plain files, files only QSettings can
    // read, and hand-edited ones.
    void readsWhatQSettingsReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray head = "[General]\nConfigVersion=1.3\n";
        QTest::newRow("plain values") << head + "name=My Pack\nMaxMemAlloc=4096\nShowConsole=true\nJavaPath=/usr/bin/java\n";
        QTest::newRow("empty value") << head + "JvmArgs=\nname=x\n";
        // The literal is broken before "ber" because b and e are hexadecimal digits and would be
        // taken into the \x escape.
        QTest::newRow("unicode") << head + "name=\xC3\x9C""ber \xE2\x9C\x93 \xF0\x9F\x8E\xAE\n";
        QTest::newRow("crlf and bom") << QByteArray("\xEF\xBB\xBF[General]\r\nConfigVersion=1.3\r\nname=a b\r\n");
        QTest::newRow("no final line feed") << head + "name=last";
        QTest::newRow("inner spaces") << head + "name=a  b   c\n";
        QTest::newRow("hash in value") << head + "name=a # b\n";
        QTest::newRow("quoted value") << head + "JvmArgs=\"-Xmx1G, -Dx=1\"\n";
        QTest::newRow("escapes") << head + "notes=two\\nlines \\\"q\\\"\n";
        QTest::newRow("list") << head + "dirs=a, b c\n";
        QTest::newRow("bytes") << head + "blob=@ByteArray(x\\0y)\n";
        QTest::newRow("variant") << head + "size=@Size(1 2)\n";
        QTest::newRow("escaped at") << head + "name=@@at\n";
        QTest::newRow("escaped key") << head + "%U00DCber=1\n";
        QTest::newRow("key with spaces") << head + "a key=1\n";
        QTest::newRow("spaces around equals") << head + "name = spaced \n";
        QTest::newRow("tab in value") << head + "name=a\tb\n";
        QTest::newRow("comment line") << head + "; note\nname=x\n";
        QTest::newRow("semicolon in value") << head + "name=a;b\n";
        QTest::newRow("other section") << head + "[UI]\ncolumns=1\nname=x\n";
        QTest::newRow("lower-case general") << QByteArray("[general]\nConfigVersion=1.3\nname=x\n");
        QTest::newRow("repeated key") << head + "name=a\nname=b\n";
        QTest::newRow("line without equals") << head + "stray\nname=x\n";
        QTest::newRow("version later") << QByteArray("[General]\nname=x\nConfigVersion=1.3\n");
        QTest::newRow("other version") << QByteArray("[General]\nConfigVersion=2.0\nname=x\n");
    }
    void readsWhatQSettingsReads()
    {
        QFETCH(QByteArray, text);
        const QString path = writeText(text);
        QMap<QString, QVariant> expected;
        {
            // The block ends the QSettings object before the store loads the file. The status
            // check holds the table to files that QSettings reads without an error, so a bad row
            // cannot pass by comparing two partial results.
            QSettings file(path, QSettings::IniFormat);
            file.setFallbacksEnabled(false);
            QCOMPARE(file.status(), QSettings::NoError);
            for (const QString& key : file.allKeys())
                expected.insert(key, file.value(key));
        }
        IniFileMap store;
        QVERIFY(store.loadFile(path));
        QCOMPARE(store.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant value = store.value(it.key());
            QCOMPARE(value, it.value());
            // The values may compare equal although their types differ, so the type is checked by
            // itself.
            QCOMPARE(value.typeId(), it.value().typeId());
            // Qt treats a null and an empty QString as equal, so the comparison above cannot tell
            // them apart. The row with the empty value relies on this check.
            QCOMPARE(value.toString().isNull(), it.value().toString().isNull());
        }
    }

    // The dots are ordinary characters of the key and form no section. An absent key gives the
    // caller's default, and the version is added for bytes just as for files.
    void loadBytesReadsPropertyTexts()
    {
        IniFileMap store;
        QVERIFY(store.loadBytes("# version properties\nforge.major.number=14\nforge.minor.number=23\n"));
        QCOMPARE(store.get("forge.major.number", {}), QVariant("14"));
        QCOMPARE(store.get("forge.build.number", "none"), QVariant("none"));
        QCOMPARE(store.get("ConfigVersion", {}), QVariant("1.3"));
    }

    // The default stands in for an absent key, not for an invalid value: the key is there, so its
    // invalid QVariant is returned and "default" is not.
    void getKeepsStoredInvalidValue()
    {
        IniFileMap store;
        store.insert("Invalid", QVariant());
        QVERIFY(!store.get("Invalid", "default").isValid());
    }

    // The log names the cause; the old file is kept.
    void failedSaveIsReported_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder is a file") << "folder is a file" << "^An access error occurred while saving INI file \".*/settings.cfg\" \\(is the file read-only\\?\\): its folder is missing or not a folder$";
        // Two endings are accepted, since the space may run out while the contents are being put
        // together or when the file itself is saved.
        QTest::newRow("full disk") << "full disk" << "^An access error occurred while saving INI file \".*/settings.cfg\": The disk is full: .*( could not hold the file being put together|/settings.cfg could not be saved) \\(.+\\)$";
    }

    // QSettings syncs its scratch copy to disk, which on a busy disk held the
    // GUI thread for a fifth of a second per save: a runtime folder in memory
    // takes it; one on disk, or not absolute, does not.
    void scratchFolderIsInMemory_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<bool>("taken");
        // "memory" is not a path but a mark that the test replaces with a real folder in /dev/shm.
        QTest::newRow("runtime folder in memory") << QString("memory") << true;
        QTest::newRow("runtime folder on disk") << m_dir.path() << false;
        QTest::newRow("relative runtime folder") << QString("relative/folder") << false;
        QTest::newRow("missing runtime folder") << m_dir.filePath("missing") << false;
    }

    void scratchFolderIsInMemory()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, taken);
        // Declared out here so that the folder outlives the branch that creates it and is removed
        // when the test returns, even after a failed check.
        std::optional<QTemporaryDir> memory;
        if (runtime == "memory") {
            if (QStorageInfo("/dev/shm").fileSystemType() != "tmpfs")
                QSKIP("no /dev/shm in memory here");
            memory.emplace("/dev/shm/quorvale-test-XXXXXX");
            QVERIFY(memory->isValid());
            runtime = memory->path();
        } else if (QStorageInfo(runtime).fileSystemType() == "tmpfs") {
            // The row for a folder on disk would have no disk folder to offer, so its expectation
            // would not hold.
            QSKIP("the test's folder is in memory itself");
        }
        // The variable belongs to the whole process. QCOMPARE and QVERIFY return from the function
        // when they fail, so the results are collected first and the variable is put back before
        // the first check; otherwise one failure would change the later tests.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        const QString scratch = IniFileMap::scratchFolder();
        // A save still writes the file, and leaves no scratch copy behind.
        IniFileMap store;
        // The semicolon and the quotes need escaping in the INI form, so the check below also
        // covers the text's way through the scratch copy.
        store.insert("Name", QString("Quorvale; \"pack\""));
        const QString path = freshPath();
        const bool written = store.saveFile(path);
        const QStringList left = QDir(scratch).entryList({ "quorvale-ini-*" }, QDir::AllEntries | QDir::Hidden);
        qputenv("XDG_RUNTIME_DIR", saved);
        QCOMPARE(scratch == runtime, taken);
        // When the runtime folder is refused, either some other folder in memory or the ordinary
        // temporary folder is accepted, as this depends on the machine.
        if (!taken)
            QVERIFY(QStorageInfo(scratch).fileSystemType() == "tmpfs" || scratch == QDir::tempPath());
        QVERIFY(written);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Name").toString(), QString("Quorvale; \"pack\""));
        // Checked just where the folder was made for this test. Elsewhere it may be shared, and a
        // matching file could belong to another process.
        if (taken)
            QCOMPARE(left, QStringList());
    }

    void failedSaveIsReported()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // For the other fault, the "folder" is the path of a regular file, so no file can be
        // created below it.
        const QString folder = fault == "full disk" ? m_dir.filePath("full") : writeText("a file, not a folder");
        const QString path = folder + "/settings.cfg";
        if (fault == "full disk") {
            // The old file is closed at the end of this block, before the disk is made full, so
            // its contents are in place to be compared later.
            QVERIFY(QDir().mkpath(folder));
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("[General]\nA=old\n") > 0);
        }
        IniFileMap store;
        store.insert("A", QString(200, 'a'));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(message));
        // Starts as true so that the check below can pass just through a save that reported
        // failure.
        bool saved = true;
        {
            // Limited to the save by the inner block: the object is destroyed before the results
            // are checked and the old file is read back.
            std::optional<FullDisk> full;
            if (fault == "full disk")
                full.emplace(8);
            saved = store.saveFile(path);
        }
        QVERIFY(!saved);
        // The version is added to the store even though the save fails, and nothing that was in it
        // is lost.
        QCOMPARE(store.keys(), QStringList({ "A", "ConfigVersion" }));
        if (fault == "full disk")
            QCOMPARE(readText(path), QByteArray("[General]\nA=old\n"));
    }
};

// Provides a main() with a QCoreApplication, so no display is needed. The .moc file has to be
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(IniFileMapTest)
#include "IniFileMapTest.moc"
