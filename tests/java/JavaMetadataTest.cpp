/*
 * Checks how Java::parseJavaMeta turns a JSON object into metadata or an error text: missing or
 * wrongly typed scalars become empty, while a checksum or version that is not an object is
 * refused.
 */
#include "java/JavaMetadata.h"

#include <QJsonDocument>
#include <QTest>

class JavaMetadataTest : public QObject {
    Q_OBJECT

private slots:
    // An empty error column means that parsing must succeed.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray("{}") << QString();
        QTest::newRow("checksum text") << QByteArray(R"({"checksum":"abc"})") << "'checksum' is not an object";
        QTest::newRow("version number") << QByteArray(R"({"version":17})") << "'version' is not an object";
        QTest::newRow("wrong scalar types are empty") << QByteArray(R"({"name":1,"url":[]})") << QString();
    }

    void parse()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        auto meta = Java::parseJavaMeta(QJsonDocument::fromJson(json).object());
        QCOMPARE(bool(meta), error.isEmpty());
        // On success this reads the name, which is empty in both accepted rows: absent in one, a
        // number in the other.
        if (!meta)
            QCOMPARE(meta.error(), error);
        else
            QVERIFY((*meta)->name.isEmpty());
    }

    void fields()
    {
        auto meta = Java::parseJavaMeta(QJsonDocument::fromJson(
            R"({"name":"java-runtime-delta","vendor":"mojang","downloadType":"manifest","packageType":"jre",
                "runtimeOS":"linux-x64","checksum":{"type":"sha1","hash":"ab"},"version":{"major":21}})").object());
        QVERIFY(meta);
        QCOMPARE((*meta)->name, QStringLiteral("java-runtime-delta"));
        QCOMPARE((*meta)->downloadType, Java::DownloadType::Manifest);
        QCOMPARE((*meta)->runtimeOS, QStringLiteral("linux-x64"));
        QCOMPARE((*meta)->checksumType, QStringLiteral("sha1"));
        QCOMPARE((*meta)->checksumHash, QStringLiteral("ab"));
        // The version stays a JSON object, so its parts are looked up by key.
        QCOMPARE((*meta)->version.value(u"major").toInt(), 21);
    }
};

// Only JSON is handled, so no GUI application is needed.
QTEST_GUILESS_MAIN(JavaMetadataTest)
#include "JavaMetadataTest.moc"
