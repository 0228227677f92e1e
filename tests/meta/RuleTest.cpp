/*
 * Runs table-driven Qt checks over rule evaluation, rule serialisation and the S3 time text
 * format. A _data slot fills a table, and Qt Test then calls the slot of the same name once per
 * row, where QFETCH picks the cells up by column name and type. Rules travel from JSON bytes
 * through ruleFromJson and on to either apply, against a context from linuxWith, or ruleToJson.
 * Times go from QDateTime to text and back. The slots share no state, so rows and slots can be
 * added or moved freely.
 */
#include "RuntimeContexts.h"

#include "meta/Rule.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

// Qt Test stores table cells by meta-type, so the RuleAction column in apply_data and its QFETCH
// rely on this. It has to stay at file scope, after the enum is known and before the class uses
// it.
Q_DECLARE_METATYPE(RuleAction)

class RuleTest : public QObject {
    Q_OBJECT

private slots:
    void classifier_data()
    {
        QTest::addColumn<QString>("arch");
        QTest::addColumn<QString>("classifier");
        QTest::addColumn<bool>("legacy");
        QTest::newRow("amd64") << "amd64" << "linux-x86_64" << true;
        QTest::newRow("x86_64 unchanged") << "x86_64" << "linux-x86_64" << true;
        QTest::newRow("i386") << "i386" << "linux-x86" << true;
        QTest::newRow("i686") << "i686" << "linux-x86" << true;
        QTest::newRow("aarch64") << "aarch64" << "linux-arm64" << false;
        QTest::newRow("arm") << "arm" << "linux-arm32" << false;
        QTest::newRow("armhf") << "armhf" << "linux-arm32" << false;
        // Architecture names are compared case-sensitively: AMD64 is not taken for amd64, so it
        // passes through unmapped and does not count as legacy.
        QTest::newRow("upper case untouched") << "AMD64" << "linux-AMD64" << false;
        QTest::newRow("unknown") << "riscv64" << "linux-riscv64" << false;
        // An empty architecture is not replaced by a default; the system name and its dash remain.
        QTest::newRow("empty") << "" << "linux-" << false;
    }

    void classifier()
    {
        QFETCH(QString, arch);
        QFETCH(QString, classifier);
        QFETCH(bool, legacy);
        const RuntimeContext context = linuxWith(arch);
        QCOMPARE(context.classifier(), classifier);
        // The free function has to agree with the member for every row, so a new architecture
        // mapping must show up through both.
        QCOMPARE(platformClassifier(context), classifier);
        QCOMPARE(isLegacyArchitecture(context), legacy);
    }

    void apply_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QString>("arch");
        QTest::addColumn<RuleAction>("expected");

        QTest::newRow("allow everywhere") << QByteArray(R"({"action":"allow"})") << "aarch64" << RuleAction::Allow;
        // An action in the wrong case is no error; it reads as Defer, just as a missing action
        // does.
        QTest::newRow("capital action") << QByteArray(R"({"action":"ALLOW"})") << "amd64" << RuleAction::Defer;
        QTest::newRow("no action") << QByteArray(R"({"os":{"name":"linux"}})") << "amd64" << RuleAction::Defer;
        // A bare "linux" covers just the architectures marked legacy in classifier_data. The same
        // rule disallows on amd64 and defers on aarch64, which needs the full "linux-arm64" to
        // match.
        for (const char* arch : {"amd64", "x86_64", "i386", "i686"}) {
            QTest::addRow("disallow linux on %s", arch)
                << QByteArray(R"({"action":"disallow","os":{"name":"linux"}})") << arch << RuleAction::Disallow;
        }
        for (const char* arch : {"aarch64", "armhf"}) {
            QTest::addRow("disallow linux defers on %s", arch)
                << QByteArray(R"({"action":"disallow","os":{"name":"linux"}})") << arch << RuleAction::Defer;
        }
        QTest::newRow("arm64 classifier on aarch64")
            << QByteArray(R"({"action":"disallow","os":{"name":"linux-arm64"}})") << "aarch64" << RuleAction::Disallow;
        QTest::newRow("arm64 classifier on amd64")
            << QByteArray(R"({"action":"disallow","os":{"name":"linux-arm64"}})") << "amd64" << RuleAction::Defer;
        QTest::newRow("x86_64 classifier on amd64")
            << QByteArray(R"({"action":"allow","os":{"name":"linux-x86_64"}})") << "amd64" << RuleAction::Allow;
        QTest::newRow("other system") << QByteArray(R"({"action":"allow","os":{"name":"osx"}})") << "amd64"
                                      << RuleAction::Defer;
        QTest::newRow("unknown arch never matches bare name")
            << QByteArray(R"({"action":"allow","os":{"name":"linux"}})") << "riscv64" << RuleAction::Defer;
        // An empty or non-text name leaves the rule without a system condition. The row uses
        // aarch64 because a bare "linux" would defer there, so Disallow shows that the condition
        // is gone and not that it matched.
        QTest::newRow("empty os name is no clause")
            << QByteArray(R"({"action":"disallow","os":{"name":""}})") << "aarch64" << RuleAction::Disallow;
        QTest::newRow("numeric os name is no clause")
            << QByteArray(R"({"action":"allow","os":{"name":5}})") << "aarch64" << RuleAction::Allow;
        // The name alone decides here; the version pattern is carried along but has no say in the
        // result.
        QTest::newRow("version is not evaluated")
            << QByteArray(R"({"action":"allow","os":{"name":"linux","version":"^99"}})") << "amd64" << RuleAction::Allow;
    }

    void apply()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QString, arch);
        QFETCH(RuleAction, expected);
        // A typo in a row's JSON is not reported here: fromJson then gives a null document, whose
        // object() is empty, and the row ends up testing an empty rule.
        QCOMPARE(ruleFromJson(QJsonDocument::fromJson(rule).object()).apply(linuxWith(arch)), expected);
    }

    void writeBack_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("empty version dropped") << QByteArray(R"({"action":"allow","os":{"name":"linux","version":""}})")
                                               << QByteArray(R"({"action":"allow","os":{"name":"linux"}})");
        QTest::newRow("version kept") << QByteArray(R"({"action":"disallow","os":{"name":"osx","version":"^10\\."}})")
                                      << QByteArray(R"({"action":"disallow","os":{"name":"osx","version":"^10\\."}})");
        // An unknown action becomes Defer, which has no word in the JSON, so the key is left out
        // and the original "maybe" is lost.
        QTest::newRow("defer has no action") << QByteArray(R"({"action":"maybe","os":{"name":"linux"}})")
                                             << QByteArray(R"({"os":{"name":"linux"}})");
        QTest::newRow("extra keys ignored") << QByteArray(R"({"action":"allow","features":{"x":true}})")
                                            << QByteArray(R"({"action":"allow"})");
    }

    void writeBack()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        // Objects are compared, not bytes, so key order and spacing in the rows don't matter.
        QCOMPARE(ruleToJson(ruleFromJson(QJsonDocument::fromJson(in).object())), QJsonDocument::fromJson(out).object());
    }

    void s3Time_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDate date(2019, 6, 21);
        // UTC is written with a numeric offset, not with Z, although parseS3TimeForms shows that Z
        // is accepted on reading.
        QTest::newRow("utc") << QDateTime(date, QTime(6, 12, 59), Qt::UTC) << "2019-06-21T06:12:59+00:00";
        QTest::newRow("two hours east") << QDateTime(date, QTime(8, 12, 59), Qt::OffsetFromUTC, 2 * 3600)
                                        << "2019-06-21T08:12:59+02:00";
        // The offset is -19800 seconds. The sign belongs to hours and minutes together, giving
        // -05:30.
        QTest::newRow("half hour west") << QDateTime(date, QTime(1, 0, 0), Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60))
                                        << "2019-06-21T01:00:00-05:30";
        QTest::newRow("seconds of offset dropped")
            << QDateTime(date, QTime(1, 0, 0), Qt::OffsetFromUTC, 3600 + 59) << "2019-06-21T01:00:00+01:00";
    }

    void s3Time()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(formatS3Time(time), text);
        // An offset of 3659 seconds is written as +01:00 and loses 59 seconds, so the text can't
        // lead back to the same instant. 3659 % 60 is 59 and skips the way back; -19800 % 60 is 0
        // and takes it.
        if (time.offsetFromUtc() % 60 == 0) {
            const QDateTime back = parseS3Time(text);
            QCOMPARE(back, time);
            // QDateTime equality compares instants only, so a lost offset would go unnoticed
            // without this check.
            QCOMPARE(back.offsetFromUtc(), time.offsetFromUtc());
        }
    }

    void parseS3TimeForms()
    {
        QVERIFY(parseS3Time(QString()).isNull());
        QVERIFY(parseS3Time(QStringLiteral("yesterday")).isNull());
        const QDateTime utc = parseS3Time(QStringLiteral("2025-12-09T10:00:00Z"));
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        QCOMPARE(utc, QDateTime(QDate(2025, 12, 9), QTime(10, 0), Qt::UTC));
        // 10:00:00.250 at one hour east is 09:00:00.250 UTC; comparing milliseconds proves that
        // the fraction survives.
        QCOMPARE(parseS3Time(QStringLiteral("2025-12-09T10:00:00.250+01:00")).toMSecsSinceEpoch(),
                 QDateTime(QDate(2025, 12, 9), QTime(9, 0, 0, 250), Qt::UTC).toMSecsSinceEpoch());
    }
};

QTEST_GUILESS_MAIN(RuleTest)
#include "RuleTest.moc"
