/*
 * Checks the mod audit on jar files written into temporary game folders, and checks version
 * predicates separately from JSON text. Short text specs become archives under mods, the audit
 * runs on that folder, and its findings are compared as joined lines in the order reported. Other
 * tests build archives at the exact size and nesting limits, patch the sizes in their headers or
 * damage their bytes. Temporary files are directed to a folder the test owns, which makes
 * leftovers from nested jars visible.
 */
#include "studio/StudioModAudit.h"

#include "ModJarFixtures.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using Quorvale::ModAudit;

namespace {

// One string per finding lets a data row spell out the whole finding, severity included.
QString findingText(const Quorvale::AuditFinding& f)
{
    return f.severity + " · " + f.subject + " · " + f.title + " · " + f.detail;
}

// The order is kept, so the order in which the audit reports is part of what the tests compare.
QStringList findingTexts(const ModAudit& audit)
{
    QStringList texts;
    for (const auto& finding : audit.findings)
        texts.append(findingText(finding));
    return texts;
}

// "name.jar={json}" writes a jar with that metadata, "name.jar=" a jar without
// metadata, "name.jar=!" a file that is no archive at all.
bool writeMods(const QString& gameRoot, const QStringList& jars)
{
    // An empty list writes nothing at all, not even the mods folder, which the "missing folder"
    // row relies on.
    for (const QString& spec : jars) {
        const QString name = spec.section('=', 0, 0);
        // Everything after the first '=' is the body, so a later '=' inside a predicate survives:
        // a spec for a.jar whose JSON holds ">=1.21" still yields the name a.jar and the complete
        // JSON.
        const QString body = spec.section('=', 1);
        const QString path = gameRoot + "/mods/" + name;
        bool ok = false;
        if (body == "!")
            ok = TestFiles::write(path, "not a zip at all");
        else if (body.isEmpty())
            ok = modjars::writeJar(path, { { "readme.txt", "no metadata here" } });
        else
            ok = modjars::writeJar(path, { { "fabric.mod.json", body.toUtf8() } });
        if (!ok)
            return false;
    }
    return true;
}

// Ends in one newline; the report puts another before its count line, which leaves a blank line
// between the two.
const QString kAllClear = "No declared dependency conflicts or duplicate active mod IDs were found.\n";

}  // namespace

class ModAuditTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QByteArray m_oldTmpdir;

    // Every nested jar's temporary file must be gone once the audit returns.
    QStringList leftoverTemporaryFiles() const
    {
        // Only plain files are listed, because the game folders made by QTemporaryDir land in this
        // directory too and must not count. Hidden is needed to see names that begin with a dot.
        return QDir(m_tmp.filePath("tmp")).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // The folder must exist before TMPDIR names it. On Unix, Qt looks the variable up whenever
        // it needs the temporary path, so files made from here on go there, while m_tmp was
        // created earlier and lies outside it.
        QDir().mkpath(m_tmp.filePath("tmp"));
        m_oldTmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.filePath("tmp").toUtf8());
    }
    void cleanupTestCase() { qputenv("TMPDIR", m_oldTmpdir); }

    void predicate_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("predicate");  // as JSON
        QTest::addColumn<QString>("expected");   // "true", "false" or "unrecognized"
        QTest::newRow("at least 1.21") << "1.21.11" << R"(">=1.21")" << "true";
        QTest::newRow("1.20.x on 1.21") << "1.21.11" << R"("1.20.x")" << "false";
        QTest::newRow("empty installed, range") << "" << R"(">=0.15")" << "unrecognized";
        QTest::newRow("empty installed, star") << "" << R"("*")" << "true";
        QTest::newRow("empty installed, empty text") << "" << R"("")" << "true";
        // An array is a list of alternatives. With no entry none can hold, which is a definite
        // false and not an unrecognized predicate.
        QTest::newRow("empty installed, empty array") << "" << "[]" << "false";
        // Identical text is enough for a match even though a pre-release cannot be put in order;
        // the range two rows down therefore stays unrecognized.
        QTest::newRow("pre-release exact") << "1.0.0-beta.2" << R"("1.0.0-beta.2")" << "true";
        QTest::newRow("pre-release star") << "1.0.0-beta.2" << R"("*")" << "true";
        QTest::newRow("pre-release range") << "1.0.0-beta.2" << R"(">=0.1")" << "unrecognized";
        QTest::newRow("empty text") << "1.2" << R"("")" << "unrecognized";
        QTest::newRow("blank text") << "1.2" << R"("   ")" << "unrecognized";
        // Alternatives count from left to right. Here the blank one comes first and spoils the
        // answer, although 1.5 meets >=1.0; in the next row >=1.0 already holds, so the blank one
        // after it does no harm.
        QTest::newRow("leading alternatives bar") << "1.5" << R"("||>=1.0")" << "unrecognized";
        QTest::newRow("trailing alternatives bar") << "1.5" << R"(">=1.0||")" << "true";
        // A space joins conditions that must all hold, and || separates alternatives. 1.5 meets
        // both halves of the first range, 3.2 meets 3.x, and 2.1 fails <2.0 as well as 3.x.
        QTest::newRow("two ranges, first") << "1.5" << R"(">=1.0 <2.0||3.x")" << "true";
        QTest::newRow("two ranges, second") << "3.2" << R"(">=1.0 <2.0||3.x")" << "true";
        QTest::newRow("two ranges, between") << "2.1" << R"(">=1.0 <2.0||3.x")" << "false";
        QTest::newRow("array none holds") << "1.5" << R"(["<1", ">=2"])" << "false";
        // For 1.5 the first entry is false and the second cannot be read, so the whole stays
        // undecided. For 0.5 in the next row the first entry holds and settles it.
        QTest::newRow("array with a word") << "1.5" << R"(["<1", "word"])" << "unrecognized";
        QTest::newRow("array with a word, first holds") << "0.5" << R"(["<1", "word"])" << "true";
        // A caret fixes the leading segments up to the first one that is not zero. ^0.2.3 takes
        // 0.2.9 but not 0.3.0, ^1.2 takes 1.9 but not 2.0, and ^0.0.3 does not even take 0.0.4.
        QTest::newRow("caret patch") << "0.2.9" << R"("^0.2.3")" << "true";
        QTest::newRow("caret zero minor moves") << "0.3.0" << R"("^0.2.3")" << "false";
        QTest::newRow("caret minor") << "1.9" << R"("^1.2")" << "true";
        QTest::newRow("caret major moves") << "2.0" << R"("^1.2")" << "false";
        QTest::newRow("caret 0.0.x") << "0.0.4" << R"("^0.0.3")" << "false";
        // A caret on major 0 keeps to major 0 too, whatever the later segments say.
        QTest::newRow("caret zero major, later major same minor") << "1.2.5" << R"("^0.2.3")" << "false";
        QTest::newRow("caret zero major, later major same patch") << "1.0.3" << R"("^0.0.3")" << "false";
        QTest::newRow("caret zero major, later major") << "1.21.11" << R"("^0.21")" << "false";
        // A wildcard is understood only on its own; behind a caret, or behind >= as in a later
        // row, the predicate is unrecognized.
        QTest::newRow("caret wildcard") << "0.5" << R"("^0.x")" << "unrecognized";
        // A tilde with one segment fixes the major only, so ~1 takes 1.9.0. With two it fixes the
        // minor as well: ~1.2 takes 1.2.7 and refuses 1.3.0.
        QTest::newRow("tilde major") << "1.9.0" << R"("~1")" << "true";
        QTest::newRow("tilde minor moves") << "1.3.0" << R"("~1.2")" << "false";
        QTest::newRow("tilde holds") << "1.2.7" << R"("~1.2")" << "true";
        QTest::newRow("wildcard with operator") << "1.5" << R"(">=1.x")" << "unrecognized";
        // What follows the wildcard is ignored: 1.7.2 matches although its last segment is 2 and
        // not 5. The segments before it still have to agree.
        QTest::newRow("wildcard mid") << "1.7.2" << R"("1.x.5")" << "true";
        QTest::newRow("wildcard mid, other major") << "2.0" << R"("1.x.5")" << "false";
        QTest::newRow("star segment") << "1.21.11" << R"("1.21.*")" << "true";
        // Missing segments count as zero, so 1 equals 1.0, and further down 1.0.1 is greater than
        // 1.0 and fails <=1.0.
        QTest::newRow("trailing zeros") << "1" << R"("1.0")" << "true";
        // Anything from the plus sign on is left out of the comparison, in the predicate here and
        // in the installed version in the next row.
        QTest::newRow("build suffix") << "1.0.0" << R"("1.0.0+build.7")" << "true";
        QTest::newRow("installed build suffix") << "1.0.0+local" << R"("=1.0")" << "true";
        QTest::newRow("greater") << "1.0.1" << R"(">1.0")" << "true";
        QTest::newRow("less or equal") << "1.0.1" << R"("<=1.0")" << "false";
        // The segment is too large for a 32-bit integer. The pinned answer is a plain false, not
        // unrecognized.
        QTest::newRow("out of range segment") << "0.5" << R"("<99999999999")" << "false";
        // Only text and arrays of text can be predicates; other JSON values are unrecognized, also
        // when they sit inside an array.
        QTest::newRow("number") << "1.0" << "1" << "unrecognized";
        QTest::newRow("object") << "1.0" << "{}" << "unrecognized";
        QTest::newRow("null") << "1.0" << "null" << "unrecognized";
        QTest::newRow("array holding a number") << "1.0" << "[1]" << "unrecognized";
        QTest::newRow("non-numeric installed") << "abc" << R"(">=1")" << "unrecognized";
        // The predicate is trimmed before it is compared as text, so even a version without
        // numbers can match.
        QTest::newRow("installed equals text") << "abc" << R"(" abc ")" << "true";
    }
    void predicate()
    {
        QFETCH(QString, installed);
        QFETCH(QString, predicate);
        QFETCH(QString, expected);
        // QJsonDocument parses only an array or an object at the top level, so the bare value is
        // wrapped in brackets and taken out again. "[]" becomes "[[]]", whose first element is the
        // empty array.
        const QJsonValue value = QJsonDocument::fromJson("[" + predicate.toUtf8() + "]").array().at(0);
        const std::optional<bool> result = Quorvale::matchesVersionPredicate(installed, value);
        // The missing optional is a third answer of its own, and folding it into false would hide
        // the difference.
        QCOMPARE(result ? (*result ? "true" : "false") : "unrecognized", expected);
    }

    void audit_data()
    {
        QTest::addColumn<QStringList>("jars");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<QStringList>("missing");
        // Counts the archives listed in mods, not the files: one without readable metadata is left
        // out, while a disabled one with metadata is included.
        QTest::addColumn<int>("counted");

        QTest::newRow("missing folder") << QStringList() << "0.16.0" << QStringList() << QStringList() << 0;
        // The archive is listed, but its dependency on zz is not checked because it is disabled.
        QTest::newRow("only a disabled archive") << QStringList{ R"(a.jar.disabled={"id":"a","depends":{"zz":"*"}})" }
                                                 << "0.16.0" << QStringList() << QStringList() << 1;
        // The same file under an active name is an error, as the next row shows; disabled, it is
        // passed over silently.
        QTest::newRow("disabled without metadata") << QStringList{ "a.jar.disabled=" } << "0.16.0" << QStringList()
                                                   << QStringList() << 0;
        QTest::newRow("no metadata") << QStringList{ "a.jar=" } << "0.16.0"
                                     << QStringList{ "Error · a.jar · Invalid Fabric archive · Missing or unreadable fabric.mod.json" }
                                     << QStringList() << 0;
        QTest::newRow("not an archive") << QStringList{ "junk.jar=!" } << "0.16.0"
                                        << QStringList{ "Error · junk.jar · Invalid Fabric archive · Missing or unreadable fabric.mod.json" }
                                        << QStringList() << 0;
        // The text is valid JSON, but metadata has to be an object.
        QTest::newRow("metadata not an object") << QStringList{ "a.jar=[1,2]" } << "0.16.0"
                                                << QStringList{ "Error · a.jar · Invalid Fabric archive · Missing or unreadable fabric.mod.json" }
                                                << QStringList() << 0;
        // The files are written as c, a, b and reported by name order. Each later file is paired
        // with the first one, so there is no finding for b and c together.
        QTest::newRow("three sharing an id")
            << QStringList{ R"(c.jar={"id":"x"})", R"(a.jar={"id":"x"})", R"(b.jar={"id":"x"})" } << "0.16.0"
            << QStringList{ "Error · x · Duplicate mod ID · a.jar and b.jar", "Error · x · Duplicate mod ID · a.jar and c.jar" }
            << QStringList() << 3;
        QTest::newRow("disabled twin") << QStringList{ R"(a.jar={"id":"x"})", R"(b.jar.disabled={"id":"x"})" } << "0.16.0"
                                       << QStringList() << QStringList() << 2;
        // The suffix is matched without regard to case.
        QTest::newRow("upper-case suffix listed") << QStringList{ R"(Mod.JAR={"id":"x"})" } << "0.16.0" << QStringList()
                                                  << QStringList() << 1;
        // The game version is not passed to the audit; the detail in the next row shows that
        // 1.21.11 is what it compares with.
        QTest::newRow("game holds") << QStringList{ R"(a.jar={"id":"a","depends":{"minecraft":">=1.21"}})" } << "0.16.0"
                                    << QStringList() << QStringList() << 1;
        QTest::newRow("game mismatch") << QStringList{ R"(a.jar={"id":"a","depends":{"minecraft":"1.20.x"}})" } << "0.16.0"
                                       << QStringList{ "Error · a · Dependency mismatch · minecraft installed 1.21.11" }
                                       << QStringList() << 1;
        // A dependency that cannot be decided is a warning, not an error. The detail prints the
        // predicate as an array even though the metadata holds a single text.
        QTest::newRow("no loader, a range")
            << QStringList{ R"(a.jar={"id":"a","depends":{"fabricloader":">=0.15"}})" } << ""
            << QStringList{ R"(Warning · a · Unrecognized dependency predicate · fabricloader: [">=0.15"])" } << QStringList() << 1;
        // The empty array is a definite false, so this is a mismatch and not the warning of the
        // row above.
        QTest::newRow("no loader, empty array") << QStringList{ R"(a.jar={"id":"a","depends":{"fabricloader":[]}})" } << ""
                                                << QStringList{ "Error · a · Dependency mismatch · fabricloader installed " }
                                                << QStringList() << 1;
        // audit() passes 21 as the Java version, which meets >=17.
        QTest::newRow("java passed in") << QStringList{ R"(a.jar={"id":"a","depends":{"java":">=17"}})" } << "0.16.0"
                                        << QStringList() << QStringList() << 1;
        // There is one finding for each dependant, but zz enters the missing list once. yy comes
        // before zz, although the metadata names zz first.
        QTest::newRow("missing twice, listed once")
            << QStringList{ R"(a.jar={"id":"a","depends":{"zz":"*","yy":"*"}})", R"(b.jar={"id":"b","depends":{"zz":"*"}})" } << "0.16.0"
            << QStringList{ "Error · a · Missing dependency · yy", "Error · a · Missing dependency · zz", "Error · b · Missing dependency · zz" }
            << QStringList{ "yy", "zz" } << 2;
        // a.jar comes before z.jar, so ids must be gathered from the whole folder before
        // dependencies are checked. zlib takes the version of the mod that provides it, and 2.1
        // meets >=2.
        QTest::newRow("provided later in order")
            << QStringList{ R"(a.jar={"id":"a","depends":{"zlib":">=2"}})", R"(z.jar={"id":"zed","version":"2.1","provides":["zlib"]})" }
            << "0.16.0" << QStringList() << QStringList() << 2;
        QTest::newRow("disabled provides nothing")
            << QStringList{ R"(a.jar={"id":"a","depends":{"b":"*"}})", R"(b.jar.disabled={"id":"b"})" } << "0.16.0"
            << QStringList{ "Error · a · Missing dependency · b" } << QStringList{ "b" } << 2;
        QTest::newRow("breaks any")
            << QStringList{ R"(a.jar={"id":"a","breaks":{"b":"*"}})", R"(b.jar={"id":"b","version":"1.0"})" } << "0.16.0"
            << QStringList{ "Error · a · Declared breaks · b 1.0" } << QStringList() << 2;
        // Version 1.0 is not below 1.0, so the declaration does not apply and nothing is reported.
        QTest::newRow("breaks other version")
            << QStringList{ R"(a.jar={"id":"a","breaks":{"b":"<1.0"}})", R"(b.jar={"id":"b","version":"1.0"})" } << "0.16.0"
            << QStringList() << QStringList() << 2;
        QTest::newRow("breaks absent mod") << QStringList{ R"(a.jar={"id":"a","breaks":{"q":"*"}})" } << "0.16.0"
                                           << QStringList() << QStringList() << 1;
        // A conflict that holds is a warning, while a declared break that holds is an error.
        QTest::newRow("conflicts held")
            << QStringList{ R"(a.jar={"id":"a","conflicts":{"b":"1.x"}})", R"(b.jar={"id":"b","version":"1.4"})" } << "0.16.0"
            << QStringList{ "Warning · a · Declared conflicts · b 1.4" } << QStringList() << 2;
        // Unlike an unreadable dependency, an unreadable conflict is dropped without a warning.
        QTest::newRow("conflicts unrecognized")
            << QStringList{ R"(a.jar={"id":"a","conflicts":{"b":"word"}})", R"(b.jar={"id":"b","version":"1.4"})" } << "0.16.0"
            << QStringList() << QStringList() << 2;
    }
    void audit()
    {
        QFETCH(QStringList, jars);
        QFETCH(QString, loader);
        QTemporaryDir game;
        QVERIFY(writeMods(game.path(), jars));
        // The last argument is the switch for archive verification; with false the entries are not
        // checked for damage.
        const ModAudit result = Quorvale::runModAudit(game.path(), loader, "21", false);
        QTEST(findingTexts(result), "findings");
        QTEST(result.missingDependencies, "missing");
        QTEST(int(result.mods.size()), "counted");
    }

    void report()
    {
        QTemporaryDir game;
        QVERIFY(writeMods(game.path(), { R"(a.jar={"id":"a","depends":{"zz":"*"}})", R"(b.jar.disabled={"id":"b"})", "c.jar=" }));
        const ModAudit result = Quorvale::runModAudit(game.path(), "0.16.0", "21", false);
        // The unreadable c.jar is reported before the missing dependency of a, although a.jar
        // sorts first. The count is 2 because the disabled b is listed and c.jar is not.
        QCOMPARE(Quorvale::auditReport(result),
                 QString("Error · c.jar · Invalid Fabric archive\nMissing or unreadable fabric.mod.json\n\n"
                         "Error · a · Missing dependency\nzz\n\n"
                         "\n2 root Fabric mod archives inspected. Metadata cannot establish every runtime conflict."));
        // A folder that does not exist is no error: the report says all clear and counts zero.
        QCOMPARE(Quorvale::auditReport(Quorvale::runModAudit(game.path() + "/none", "", "21", false)),
                 kAllClear + "\n0 root Fabric mod archives inspected. Metadata cannot establish every runtime conflict.");
        // The list follows file name order, so index 1 is the disabled b.
        QCOMPARE(result.mods.at(1).active, false);
        QCOMPARE(result.mods.at(0).metadata.value("id").toString(), QString("a"));
    }

    void metadataLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("understated");
        QTest::addColumn<bool>("read");
        // 1048576 is 1024 times 1024, and the limit itself is still allowed.
        QTest::newRow("exactly 1 MiB") << qint64(1048576) << false << true;
        QTest::newRow("one byte over") << qint64(1048577) << false << false;
        QTest::newRow("one byte over, header says less") << qint64(1048577) << true << false;
    }
    void metadataLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, understated);
        QFETCH(bool, read);
        const QString jar = m_tmp.filePath("limit.jar");
        QVERIFY(modjars::writeJar(jar, { { "fabric.mod.json", modjars::metadataOfSize({ { "id", "big" } }, size) } }));
        // The header now claims 1000 bytes for an entry that holds 1048577, so a limit that
        // trusted the header alone would let it through. The result must be above zero, or nothing
        // was patched and the row would only repeat the one before.
        if (understated)
            QVERIFY(modjars::patchSize(jar, quint32(size), 1000) > 0);
        QCOMPARE(Quorvale::readFabricModJson(jar).value("id").toString(), read ? QString("big") : QString());
    }

    // depth is the number of archives between the root jar and the one that
    // declares "deep"; provided says whether the root's dependant finds it.
    void nested_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("provided");
        QTest::newRow("one level") << 1 << "META-INF/jars/n.jar" << true;
        QTest::newRow("four levels") << 4 << "META-INF/jars/n.jar" << true;
        QTest::newRow("fifth level never opened") << 5 << "META-INF/jars/n.jar" << false;
        QTest::newRow("dot-dot in file") << 1 << "META-INF/../n.jar" << false;
        // The entry n.jar is in the archive, but the metadata names another file. The only finding
        // is the missing dependency; the absent entry gets none of its own.
        QTest::newRow("no such entry") << 1 << "META-INF/jars/missing.jar" << false;
    }
    void nested()
    {
        QFETCH(int, depth);
        QFETCH(QString, file);
        QFETCH(bool, provided);
        QTemporaryDir game;
        // Innermost first: each level is the entry "META-INF/jars/n.jar" of the next.
        const QString work = m_tmp.filePath("nest");
        QDir().mkpath(work);
        QByteArray inner;
        {
            const QString path = work + "/level.jar";
            QVERIFY(modjars::writeJar(path, { { "fabric.mod.json", modjars::json({ { "id", "deep" }, { "version", "3.0" } }) } }));
            // Read into memory before the next turn, because each level is written to the same
            // path and replaces the last.
            inner = TestFiles::read(path);
        }
        // With depth 1 the loop does not run and the root holds the "deep" jar directly. With
        // depth 4 it wraps levels 3, 2 and 1 around it, which makes "deep" the fourth archive
        // down, the last depth that is opened.
        for (int level = depth - 1; level >= 1; --level) {
            const QString path = work + "/level.jar";
            const QJsonObject meta{ { "id", QString("level%1").arg(level) },
                                    { "jars", QJsonArray{ QJsonObject{ { "file", "META-INF/jars/n.jar" } } } } };
            QVERIFY(modjars::writeJar(path, { { "META-INF/jars/n.jar", inner }, { "fabric.mod.json", modjars::json(meta) } }));
            inner = TestFiles::read(path);
        }
        // The dependency asks for >=3 and the innermost jar declares 3.0, so only failing to reach
        // that jar can produce a finding.
        const QJsonObject root{ { "id", "root" },
                                { "depends", QJsonObject{ { "deep", ">=3" } } },
                                { "jars", QJsonArray{ QJsonObject{ { "file", file } } } } };
        QVERIFY(modjars::writeJar(game.path() + "/mods/root.jar",
                                  { { "META-INF/jars/n.jar", inner }, { "fabric.mod.json", modjars::json(root) } }));
        // The ".." row: the entry really exists under that name, so only the refusal keeps it out.
        if (file.contains(".."))
            QVERIFY(modjars::writeJar(game.path() + "/mods/root.jar",
                                      { { file, inner }, { "fabric.mod.json", modjars::json(root) } }));

        const ModAudit result = Quorvale::runModAudit(game.path(), "0.16.0", "21", false);
        QCOMPARE(findingTexts(result),
                 provided ? QStringList() : QStringList{ "Error · root · Missing dependency · deep" });
        // Nested archives only provide ids: they are not listed.
        QCOMPARE(result.mods.size(), 1);
        // Checked on the refused rows as well, so giving up early must clean up too.
        QCOMPARE(leftoverTemporaryFiles(), QStringList());
    }

    void nestedLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("provided");
        // 33554432 is 32 times 1048576; as with metadata, the limit itself is accepted.
        QTest::newRow("exactly 32 MiB") << qint64(33554432) << true;
        QTest::newRow("one byte over") << qint64(33554433) << false;
    }
    void nestedLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, provided);
        QTemporaryDir game;
        const QString nestedPath = m_tmp.filePath("big-nested.jar");
        QVERIFY(modjars::writeModJarOfSize(nestedPath, "inner", size));
        // The boundary means something only if the file has exactly this size, so the fixture is
        // checked first.
        QCOMPARE(QFileInfo(nestedPath).size(), size);
        const QJsonObject root{ { "id", "root" },
                                { "depends", QJsonObject{ { "inner", "*" } } },
                                { "jars", QJsonArray{ QJsonObject{ { "file", "META-INF/jars/inner.jar" } } } } };
        QVERIFY(modjars::writeJar(game.path() + "/mods/root.jar", { { "META-INF/jars/inner.jar", TestFiles::read(nestedPath) },
                                                                  { "fabric.mod.json", modjars::json(root) } }));
        const ModAudit result = Quorvale::runModAudit(game.path(), "0.16.0", "21", false);
        // The dependency accepts any version, so "inner" is missing only when the nested jar was
        // not read.
        QCOMPARE(result.missingDependencies, provided ? QStringList() : QStringList{ "inner" });
        QCOMPARE(leftoverTemporaryFiles(), QStringList());
    }

    void integrity_data()
    {
        QTest::addColumn<QList<qint64>>("entries");  // sizes of zero-filled entries
        QTest::addColumn<qint64>("claimed");          // a size patched into the headers, 0 for none
        QTest::addColumn<QString>("error");
        const QString limits = "Archive exceeds safe verification limits.";
        // 67108864 bytes is 64 MiB, the limit for a single entry, and it is still accepted.
        QTest::newRow("exactly 64 MiB") << QList<qint64>{ 67108864 } << qint64(0) << QString();
        QTest::newRow("one byte over") << QList<qint64>{ 67108865 } << qint64(0) << limits;
        // The reader withholds an entry's last block when its size is wrong, so the
        // count is shown on an overrun well past the limit.
        QTest::newRow("header understates") << QList<qint64>{ 83886080 } << qint64(4096) << limits;
        // Nine entries of 60 MiB make 540 MiB. Each is below the limit for one entry, so only the
        // limit on the sum can refuse them.
        QTest::newRow("over 512 MiB in all") << QList<qint64>(9, 62914560) << qint64(0) << limits;
        QTest::newRow("small entries") << QList<qint64>{ 10, 20, 0 } << qint64(0) << QString();
    }
    void integrity()
    {
        QFETCH(QList<qint64>, entries);
        QFETCH(qint64, claimed);
        QFETCH(QString, error);
        const QString jar = m_tmp.filePath("verify.jar");
        {
            QByteArray zeros;
            modjars::Entries list;
            for (int i = 0; i < entries.size(); ++i) {
                // The block of zeros is rebuilt only when the size changes, so the nine 60 MiB
                // entries are filled from one buffer.
                if (zeros.size() != entries[i])
                    zeros = QByteArray(entries[i], '\0');
                list.append({ QString("data/%1.bin").arg(i), zeros });
            }
            QVERIFY(modjars::writeJar(jar, list));
        }
        // The first entry's true size is replaced in the headers. A result of zero would mean that
        // nothing was changed and the row tested an honest archive.
        if (claimed)
            QVERIFY(modjars::patchSize(jar, quint32(entries.first()), quint32(claimed)) > 0);
        const auto result = Quorvale::Features::integrity(jar);
        // Success has no error text, so it is mapped to an empty string that the rows can compare
        // with.
        QCOMPARE(result ? QString() : result.error(), error);
    }

    void integrityOfDamage()
    {
        const QString jar = m_tmp.filePath("damaged.jar");
        QByteArray data(200000, 'a');
        // Steps through the letters instead of repeating one: i = 0, 1, 2 gives a, p, e. The
        // largest product, 199999 * 7919, still fits a 32-bit int.
        for (int i = 0; i < data.size(); ++i)
            data[i] = char('a' + (i * 7919) % 26);
        QVERIFY(modjars::writeJar(jar, { { "fabric.mod.json", R"({"id":"d"})" }, { "big.txt", data } }));
        // The intact jar must pass first, so that the failure below can be put down to the damage.
        QVERIFY(Quorvale::Features::integrity(jar).has_value());
        QByteArray bytes = TestFiles::read(jar);
        const qsizetype at = bytes.size() / 2;
        // XOR with a value other than zero changes the byte whatever it was, and the file keeps
        // its length.
        bytes[at] = char(bytes[at] ^ 0x5a);
        bytes[at + 1] = char(bytes[at + 1] ^ 0x5a);
        QVERIFY(TestFiles::write(jar, bytes));
        QVERIFY(!Quorvale::Features::integrity(jar).has_value());
        QVERIFY(!Quorvale::Features::integrity(m_tmp.filePath("absent.jar")).has_value());

        // The audit reports it under the mod's id, with the reader's reason, only when asked.
        QTemporaryDir game;
        // QFile::copy does not create folders. The game folder is new and has no mods yet, so the
        // first copy fails and the second follows once the folder is made.
        QVERIFY(QFile::copy(jar, game.path() + "/mods/d.jar") || (QDir().mkpath(game.path() + "/mods")
                                                                 && QFile::copy(jar, game.path() + "/mods/d.jar")));
        // The damaged jar's metadata is still readable, so without verification the audit finds
        // nothing to report.
        QCOMPARE(Quorvale::runModAudit(game.path(), "0.16.0", "21", false).findings.size(), 0);
        const ModAudit verified = Quorvale::runModAudit(game.path(), "0.16.0", "21", true);
        QCOMPARE(verified.findings.size(), 1);
        QCOMPARE(verified.findings[0].title, QString("Archive verification failed"));
        // The subject is the id from the metadata, not the file name d.jar.
        QCOMPARE(verified.findings[0].subject, QString("d"));
    }
};

// No widgets are used here, so a main without a GUI application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(ModAuditTest)
#include "ModAuditTest.moc"
