#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/ModLoaderTable.h"
#include "game/PackProfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace game_fixtures;
using Loaders = QList<int>;


class ModLoaderTableTest : public QObject {
    Q_OBJECT

private slots:
    void loaders_data()
    {
        QTest::addColumn<QJsonArray>("components");
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<int>("set");  // -1: none
        QTest::addColumn<int>("supported");
        QTest::addColumn<Loaders>("list");

        const auto c = [](const char* uid, QJsonObject extra = {}) { return component(uid, {}, extra); };
        QTest::newRow("game and mappings only")
            << QJsonArray{ c("net.minecraft"), c("net.fabricmc.intermediary") } << "1.21.11" << -1 << -1 << Loaders{};
        QTest::newRow("fabric") << QJsonArray{ c("net.minecraft"), c("net.fabricmc.fabric-loader") } << "1.21.11"
                                << 16 << 16 << Loaders{ 16 };
        QTest::newRow("disabled fabric") << QJsonArray{ c("net.fabricmc.fabric-loader", { { "disabled", true } }) }
                                         << "1.21.11" << -1 << -1 << Loaders{};
        QTest::newRow("important fabric stored as disabled")
            << QJsonArray{ c("net.fabricmc.fabric-loader", { { "disabled", true }, { "important", true } }) }
            << "1.21.11" << 16 << 16 << Loaders{ 16 };
        QTest::newRow("dependency-only fabric stored as disabled")
            << QJsonArray{ c("net.fabricmc.fabric-loader", { { "disabled", true }, { "dependencyOnly", true } }) }
            << "1.21.11" << 16 << 16 << Loaders{ 16 };
        QTest::newRow("quilt alone") << QJsonArray{ c("org.quiltmc.quilt-loader") } << "1.21.11" << 32 << 48
                                     << Loaders{ 32, 16 };
        QTest::newRow("quilt and fabric") << QJsonArray{ c("org.quiltmc.quilt-loader"), c("net.fabricmc.fabric-loader") }
                                          << "1.21.11" << 48 << 48 << Loaders{ 32, 16 };
        QTest::newRow("neoforge on 1.20.1") << QJsonArray{ c("net.minecraft"), c("net.neoforged") } << "1.20.1" << 1
                                            << 3 << Loaders{ 1, 2 };
        QTest::newRow("neoforge on 1.20.2") << QJsonArray{ c("net.minecraft"), c("net.neoforged") } << "1.20.2" << 1
                                            << 1 << Loaders{ 1 };
        QTest::newRow("neoforge and forge on 1.20.1")
            << QJsonArray{ c("net.minecraft"), c("net.minecraftforge"), c("net.neoforged") } << "1.20.1" << 3 << 3
            << Loaders{ 2, 1 };
        QTest::newRow("liteloader") << QJsonArray{ c("com.mumfrey.liteloader") } << "1.21.11" << 8 << 8 << Loaders{ 8 };
    }

    void loaders()
    {
        QFETCH(QJsonArray, components);
        QFETCH(QString, gameVersion);
        QFETCH(int, set);
        QFETCH(int, supported);
        QFETCH(Loaders, list);

        QTemporaryDir dir;
        const QString folder = makeInstanceFolder(dir.path(), "inst", componentFile(components));
        // The game component reports the version of its loaded file.
        TestFiles::write(folder + "/patches/net.minecraft.json",
                         MetaTree::compact({ { "formatVersion", 1 }, { "uid", "net.minecraft" }, { "version", gameVersion } }));
        auto instance = makeInstance(nullptr, folder);
        PackProfile* profile = instance->getPackProfile();
        QVERIFY(profile->load());
        if (auto game = profile->getComponent("net.minecraft")) {
            profile->resolve(Net::Mode::Offline);
            QCOMPARE(profile->getComponentVersion("net.minecraft"), gameVersion);
        }

        const auto found = profile->getModLoaders();
        QCOMPARE(found ? int(*found) : -1, set);
        const auto widened = profile->getSupportedModLoaders();
        QCOMPARE(widened ? int(*widened) : -1, supported);
        Loaders actual;
        for (auto loader : profile->getModLoaderList())
            actual.append(int(loader));
        QCOMPARE(actual, list);
    }

    void tableEntries()
    {
        QCOMPARE(modLoaderTable.keys(), QStringList({ "com.mumfrey.liteloader", "net.fabricmc.fabric-loader",
                                                      "net.minecraftforge", "net.neoforged",
                                                      "org.quiltmc.quilt-loader" }));
        QCOMPARE(modLoaderTable.value("net.neoforged").second,
                 QStringList({ "net.minecraftforge", "net.fabricmc.fabric-loader", "org.quiltmc.quilt-loader" }));
        QVERIFY(modLoaderTable.value("com.mumfrey.liteloader").second.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ModLoaderTableTest)
#include "ModLoaderTableTest.moc"
