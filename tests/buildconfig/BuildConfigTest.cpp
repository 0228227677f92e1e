/*
 * Checks the values a Config derives from its raw build fields, and the ways its service addresses
 * can be replaced. The table-driven tests fill in raw git or updater fields, call
 * computeDerivedFields() and compare the results, so that call has to come after the assignments.
 * The address tests work on shared state instead: the process environment, which is read when a
 * Config is constructed, and the global BuildConfig, which BuildConfigOverride changes for the
 * length of a scope. A change left behind there would reach the slots that run later in the same
 * process.
 */
#include "buildconfig/BuildConfig.h"
#include "buildconfig/BuildConfigOverride.h"

#include <QTest>

class BuildConfigTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot with the _data suffix before the slot of the same name, then runs that
    // slot once per row. QFETCH finds a column by name and type, so a renamed column must be
    // renamed in both slots.
    void channelAndPrintableVersion_data()
    {
        QTest::addColumn<QString>("refspec");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("printable");

        // The fallback replaces the tag with the version string, and a tag equal to the version
        // drops the channel suffix. That is why this gives plain 0.1.0 and not 0.1.0-stable.
        QTest::newRow("outside a repository") << "GITDIR-NOTFOUND" << "HEAD-HASH-NOTFOUND" << "GITDIR-NOTFOUND" << "stable" << "0.1.0";
        // The tag decides the suffix and not the channel: v9 differs from 0.1.0, so "-develop" is
        // appended, while the tag 0.1.0 in the next row leaves the bare version with the same
        // channel.
        QTest::newRow("branch with other tag") << "refs/heads/develop" << "v9" << "abc" << "develop" << "0.1.0-develop";
        QTest::newRow("branch tagged as version") << "refs/heads/develop" << "0.1.0" << "abc" << "develop" << "0.1.0";
        // HEAD names no branch, so the channel is cut from the commit instead: the first eight
        // characters of 0123456789abcdef give 01234567.
        QTest::newRow("detached with commit") << "HEAD" << "v9" << "0123456789abcdef" << "01234567" << "0.1.0-01234567";
        QTest::newRow("detached tagged as version") << "HEAD" << "0.1.0" << "0123456789abcdef" << "01234567" << "0.1.0";
        // An empty commit on a detached HEAD does not lead to the fallback: the channel is the
        // word unknown, and the suffix still appears.
        QTest::newRow("detached without commit") << "HEAD" << "v9" << "" << "unknown" << "0.1.0-unknown";
        // A missing tag or an empty refspec is enough on its own for the fallback, even when the
        // other fields look usable, so develop is lost as the channel here.
        QTest::newRow("no tag found falls back") << "refs/heads/develop" << "GIT-NOTFOUND" << "abc" << "stable" << "0.1.0";
        QTest::newRow("empty refspec falls back") << "" << "v9" << "abc" << "stable" << "0.1.0";
    }

    void channelAndPrintableVersion()
    {
        QFETCH(QString, refspec);
        QFETCH(QString, tag);
        QFETCH(QString, commit);
        QFETCH(QString, channel);
        QFETCH(QString, printable);

        Config config;
        // Set before the derivation, because the git tag is compared with the string 0.1.0 made
        // from these three numbers.
        config.versionMajor = 0;
        config.versionMinor = 1;
        config.versionPatch = 0;
        config.gitRefspec = refspec;
        config.gitTag = tag;
        config.gitCommit = commit;
        config.computeDerivedFields();
        QCOMPARE(config.versionChannel, channel);
        QCOMPARE(config.printableVersionString(), printable);
    }

    void fallbackClearsCommit()
    {
        Config config;
        config.gitRefspec = QStringLiteral("GITDIR-NOTFOUND");
        config.gitCommit = QStringLiteral("abc");
        config.computeDerivedFields();
        QCOMPARE(config.gitRefspec, QStringLiteral("refs/heads/stable"));
        // The fallback writes into the raw fields too. The expected tag comes from
        // versionString(), so this holds for whatever version numbers a fresh Config carries.
        QCOMPARE(config.gitTag, config.versionString());
        QVERIFY(config.gitCommit.isEmpty());
    }

    // The commit a build from a clone found survives the fallback; anything
    // that is no commit id (the placeholders of a build without git) does not.
    void commitAfterFallback_data()
    {
        QTest::addColumn<QString>("refspec");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("kept");
        // A commit id has 40 hex digits with SHA-1 and 64 with SHA-256. Repeating the digit 7
        // gives the second form without needing a repository.
        const QString sha1 = QStringLiteral("e8de46b9f7e6f36f39d785c5c63ef6fcc5da5a0a");
        const QString sha256 = QString(64, QLatin1Char('7'));
        QTest::newRow("clone on a branch without a tag") << "refs/heads/main" << "GIT-NOTFOUND" << sha1 << sha1;
        QTest::newRow("detached clone") << "GITDIR-NOTFOUND" << "GIT-NOTFOUND" << sha1 << sha1;
        QTest::newRow("sha-256 repository") << "refs/heads/main" << "GIT-NOTFOUND" << sha256 << sha256;
        QTest::newRow("outside a repository") << "GITDIR-NOTFOUND" << "GITDIR-NOTFOUND" << "GITDIR-NOTFOUND" << "";
        // The letters of abc are all hex digits, so this row shows that the length counts and not
        // just the characters.
        QTest::newRow("not a commit id") << "GITDIR-NOTFOUND" << "HEAD-HASH-NOTFOUND" << "abc" << "";
    }

    void commitAfterFallback()
    {
        QFETCH(QString, refspec);
        QFETCH(QString, tag);
        QFETCH(QString, commit);
        QFETCH(QString, kept);
        Config config;
        config.gitRefspec = refspec;
        config.gitTag = tag;
        config.gitCommit = commit;
        config.computeDerivedFields();
        QCOMPARE(config.gitCommit, kept);
        // Each row has to reach the fallback, since a commit kept without it would prove nothing.
        QCOMPARE(config.gitRefspec, QStringLiteral("refs/heads/stable"));
        QCOMPARE(config.versionChannel, QStringLiteral("stable"));
    }

    // Two routes enable the updater: an artifact name together with condition 1, or conditions 2a
    // and 2b together. The last row leaves the artifact empty, so the second route does not depend
    // on it, and its values x and y show that 2a and 2b need not be equal.
    void updaterConditions_data()
    {
        QTest::addColumn<QString>("artifact");
        QTest::addColumn<QString>("c1");
        QTest::addColumn<QString>("c2a");
        QTest::addColumn<QString>("c2b");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("none") << "" << "" << "" << "" << false;
        QTest::newRow("condition 1 without artifact") << "" << "x" << "" << "" << false;
        QTest::newRow("condition 1 with artifact") << "a" << "x" << "" << "" << true;
        QTest::newRow("only 2a") << "" << "" << "x" << "" << false;
        QTest::newRow("only 2b") << "" << "" << "" << "x" << false;
        QTest::newRow("2a and 2b") << "" << "" << "x" << "y" << true;
    }

    void updaterConditions()
    {
        QFETCH(QString, artifact);
        QFETCH(QString, c1);
        QFETCH(QString, c2a);
        QFETCH(QString, c2b);
        QFETCH(bool, enabled);
        Config config;
        config.buildArtifact = artifact;
        config.updaterCondition1 = c1;
        config.updaterCondition2a = c2a;
        config.updaterCondition2b = c2b;
        config.computeDerivedFields();
        QCOMPARE(config.updaterEnabled, enabled);
    }

    void identifiers()
    {
        Config config;
        config.compilerName = QStringLiteral("GNU");
        config.compilerVersion = QStringLiteral("12.2.0");
        QCOMPARE(config.compilerId(), QStringLiteral("GNU - 12.2.0"));
        // Without a version the separator goes as well, leaving "GNU" and not "GNU - ".
        config.compilerVersion.clear();
        QCOMPARE(config.compilerId(), QStringLiteral("GNU"));
        config.targetSystem = QStringLiteral("Linux");
        config.targetSystemVersion = QStringLiteral("6.1");
        config.targetProcessor = QStringLiteral("x86_64");
        QCOMPARE(config.systemId(), QStringLiteral("Linux 6.1 x86_64"));
    }

    void environmentOverridesAddresses()
    {
        // The variables must be set before the Config below is constructed. What follows
        // QUORVALELAUNCHER_URL_ is the same name that BuildConfigOverride takes.
        qputenv("QUORVALELAUNCHER_URL_META", "http://127.0.0.1:1/meta/");
        qputenv("QUORVALELAUNCHER_URL_MODRINTH_CDN_HOST", "127.0.0.1");
        Config config;
        QCOMPARE(config.metaUrl, QStringLiteral("http://127.0.0.1:1/meta/"));
        QCOMPARE(config.modrinthCdnHost, QStringLiteral("127.0.0.1"));
        qunsetenv("QUORVALELAUNCHER_URL_META");
        qunsetenv("QUORVALELAUNCHER_URL_MODRINTH_CDN_HOST");
        // Shows that the replaced address does not stick once the variable is gone. Only the
        // scheme is compared, so another default host would still pass.
        Config plain;
        QVERIFY(plain.metaUrl.startsWith(QLatin1String("https://")));
    }

    // Overrides take the names of the environment variables and put back what
    // was there when they end, inner ones first.
    void overridesEndWithTheirScope()
    {
        const QString meta = BuildConfig.metaUrl;
        const QString cdn = BuildConfig.modrinthCdnHost;
        const QString clientId = BuildConfig.imgurClientId;
        {
            BuildConfigOverride outer{ { "META", "http://127.0.0.1:1/a/" } };
            // set() picks the field by pointer to member and not by an address name, yet it must
            // be undone at the same scope end.
            outer.set(&Config::imgurClientId, QStringLiteral("client"));
            {
                // META goes from /a/ to /b/ here, so the end of this scope has to bring back /a/,
                // the value it found, and not the original one. The CDN host was untouched by
                // outer and returns straight to its original.
                BuildConfigOverride inner{ { "META", "http://127.0.0.1:1/b/" }, { "MODRINTH_CDN_HOST", "127.0.0.1" } };
                QCOMPARE(BuildConfig.metaUrl, QStringLiteral("http://127.0.0.1:1/b/"));
                QCOMPARE(BuildConfig.modrinthCdnHost, QStringLiteral("127.0.0.1"));
            }
            QCOMPARE(BuildConfig.metaUrl, QStringLiteral("http://127.0.0.1:1/a/"));
            QCOMPARE(BuildConfig.modrinthCdnHost, cdn);
            QCOMPARE(BuildConfig.imgurClientId, QStringLiteral("client"));
            // Set twice in one override: the first earlier value comes back.
            outer.setAddress("META", QStringLiteral("http://127.0.0.1:1/c/"));
        }
        // Undoing only the latest change would leave /a/ here instead of the original address.
        QCOMPARE(BuildConfig.metaUrl, meta);
        QCOMPARE(BuildConfig.imgurClientId, clientId);
    }

    // The names are compared with literals, so a rename fails here, while the user agent is built
    // from versionString() and survives a new version number.
    void fixedNames()
    {
        QCOMPARE(BuildConfig.binaryName, QStringLiteral("quorvale-launcher"));
        QCOMPARE(BuildConfig.configFileName, QStringLiteral("quorvale-launcher.cfg"));
        QCOMPARE(BuildConfig.userAgent, QStringLiteral("QuorvaleLauncher/") + BuildConfig.versionString());
        QCOMPARE(BuildConfig.mrpackTrustedHosts.size(), 4);
        QVERIFY(BuildConfig.javaDownloaderEnabled);
    }
};

QTEST_GUILESS_MAIN(BuildConfigTest)
#include "BuildConfigTest.moc"
