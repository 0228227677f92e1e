#include "launch/Fabric12111.h"

#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject component(const QString& uid, const QString& version, bool disabled = false)
{
    QJsonObject object{ { "uid", uid }, { "version", version } };
    if (disabled)
        object.insert("disabled", true);
    return object;
}

QByteArray file(const QJsonArray& components)
{
    return QJsonDocument(QJsonObject{ { "formatVersion", 1 }, { "components", components } }).toJson();
}

const QJsonObject game = component("net.minecraft", "1.21.11");
const QJsonObject loader = component("net.fabricmc.fabric-loader", "0.16.9");
const QJsonObject intermediary = component("net.fabricmc.intermediary", "1.21.11");

}  // namespace

class Fabric12111Test : public QObject {
    Q_OBJECT
private slots:
    void componentFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("result");
        const QString once = "Instance requires Minecraft 1.21.11 and Fabric exactly once.";
        QTest::newRow("game and loader") << file({ game, loader }) << "";
        QTest::newRow("with intermediary") << file({ game, intermediary, loader }) << "";
        QTest::newRow("with lwjgl any version") << file({ game, loader, component("org.lwjgl3", "3.3.3", true) }) << "";
        QTest::newRow("other uid") << file({ game, loader, component("net.fabricmc.fabric-api", "1") })
                                   << "Unsupported component: net.fabricmc.fabric-api";
        QTest::newRow("empty uid") << file({ game, loader, component("", "1") }) << "Unsupported component: ";
        QTest::newRow("old game first") << file({ component("net.minecraft", "1.21.10"), component("x", "1") })
                                        << "Minecraft must be exactly 1.21.11.";
        QTest::newRow("disabled loader") << file({ game, component("net.fabricmc.fabric-loader", "0.16.9", true) })
                                         << "An enabled Fabric Loader is required.";
        QTest::newRow("loader without version") << file({ game, component("net.fabricmc.fabric-loader", "") })
                                                << "An enabled Fabric Loader is required.";
        QTest::newRow("intermediary off pin") << file({ game, loader, component("net.fabricmc.intermediary", "1.21.10") })
                                              << "Fabric intermediary must target 1.21.11.";
        QTest::newRow("two games") << file({ game, game, loader }) << once;
        QTest::newRow("two loaders") << file({ game, loader, loader }) << once;
        QTest::newRow("two intermediaries") << file({ game, loader, intermediary, intermediary }) << once;
        QTest::newRow("no loader") << file({ game }) << once;
        QTest::newRow("empty list") << file({}) << once;
        QTest::newRow("components object") << QByteArray(R"({"components": {}})") << "Invalid instance components.";
        QTest::newRow("top level array") << QByteArray("[]") << "Invalid instance components.";
        QTest::newRow("broken json") << QByteArray("{") << "Invalid instance components.";
        QTest::newRow("element not object") << QByteArray(R"({"components": [1]})") << "Invalid instance component.";
    }
    void componentFile()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        QVERIFY(TestFiles::write(root.path() + "/vrk-pack.json", content));
        QTEST(Fabric12111::validateComponentFile(root.path()), "result");
    }

    void missingFile()
    {
        QTemporaryDir root;
        QCOMPARE(Fabric12111::validateComponentFile(root.path()), QString("Cannot read instance components."));
        QCOMPARE(Fabric12111::readInstalledLoaderVersion(root.path()), QString());
    }

    void installedLoader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("version");
        QTest::newRow("enabled") << file({ game, loader }) << "0.16.9";
        QTest::newRow("disabled still read") << file({ component("net.fabricmc.fabric-loader", "0.15.0", true), loader }) << "0.15.0";
        QTest::newRow("none") << file({ game }) << "";
        QTest::newRow("broken") << QByteArray("{") << "";
    }
    void installedLoader()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        QVERIFY(TestFiles::write(root.path() + "/vrk-pack.json", content));
        QTEST(Fabric12111::readInstalledLoaderVersion(root.path()), "version");
    }

    void loaderList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("versions");
        const auto entry = [](const QString& loaderVersion, const QString& intermediaryVersion) {
            return QJsonObject{ { "loader", QJsonObject{ { "version", loaderVersion } } },
                                { "intermediary", QJsonObject{ { "version", intermediaryVersion } } } };
        };
        QTest::newRow("listed") << QJsonDocument(QJsonArray{ entry("0.16.9", "1.21.11"), entry("0.16.8", "1.21.11"),
                                                             entry("0.16.9", "1.21.11") })
                                       .toJson()
                                << QStringList{ "0.16.8", "0.16.9" };
        QTest::newRow("other intermediary") << QJsonDocument(QJsonArray{ entry("0.16.9", "1.21.10") }).toJson() << QStringList{};
        QTest::newRow("empty loader") << QJsonDocument(QJsonArray{ entry("", "1.21.11") }).toJson() << QStringList{};
        QTest::newRow("non-object element") << QByteArray(R"([1, "x"])") << QStringList{};
        QTest::newRow("object body") << QByteArray(R"({"loader": {"version": "1"}})") << QStringList{};
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{};
        QTest::newRow("garbage") << QByteArray("<html>") << QStringList{};
    }
    void loaderList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, versions);
        QStringList found = Fabric12111::parseCompatibleLoaderVersions(body).values();
        found.sort();
        QCOMPARE(found, versions);
    }
};

QTEST_GUILESS_MAIN(Fabric12111Test)
#include "Fabric12111Test.moc"
