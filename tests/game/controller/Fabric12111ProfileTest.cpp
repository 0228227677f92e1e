/*
 * Feeds component lists to Fabric12111::validateProfile() and compares its answer, which is empty
 * for an accepted profile and otherwise the refusal text. Each row is written as a component file
 * and loaded through a World, so the check sees a real pack profile.
 */
#include "support/LaunchControllerFixtures.h"

#include "game/controller/Fabric12111Profile.h"

#include <QTest>

using namespace controllertest;

namespace {

QJsonObject resolved(const QString& uid, const QString& version, QJsonObject extra = {})
{
    // Added to whatever the row passes, so a component can be both resolved and, say, disabled.
    extra.insert("cachedVersion", version);
    return game_fixtures::component(uid, version, extra);
}

}  // namespace

class Fabric12111ProfileTest : public QObject {
    Q_OBJECT
private slots:
    void profile_data()
    {
        QTest::addColumn<QJsonArray>("components");
        QTest::addColumn<QString>("result");
        const QString only = "Only Minecraft 1.21.11 with Fabric can launch.";
        const auto game = resolved("net.minecraft", "1.21.11");
        const auto loader = resolved("net.fabricmc.fabric-loader", "0.16.9");
        QTest::newRow("without intermediary") << QJsonArray{ game, loader } << "";
        QTest::newRow("with lwjgl") << QJsonArray{ game, loader, resolved("org.lwjgl3", "3.3.3", { { "disabled", true } }) } << "";
        QTest::newRow("old game") << QJsonArray{ resolved("net.minecraft", "1.21.10"), loader } << only;
        QTest::newRow("no loader") << QJsonArray{ game } << only;
        // Intermediary may be absent, but when present it has to match the game version.
        QTest::newRow("intermediary off pin")
            << QJsonArray{ game, loader, resolved("net.fabricmc.intermediary", "1.21.10") } << "Fabric intermediary must target 1.21.11.";
        QTest::newRow("disabled loader") << QJsonArray{ game, resolved("net.fabricmc.fabric-loader", "0.16.9", { { "disabled", true } }) }
                                         << "Fabric Loader must be enabled.";
        // "important" outweighs "disabled", so this loader still counts as enabled.
        QTest::newRow("important disabled loader")
            << QJsonArray{ game, resolved("net.fabricmc.fabric-loader", "0.16.9", { { "disabled", true }, { "important", true } }) } << "";
        // Disabling does not hide an unsupported component, unlike the disabled lwjgl above, which
        // is accepted.
        QTest::newRow("disabled extra still counts")
            << QJsonArray{ game, loader, resolved("net.fabricmc.fabric-api", "1", { { "disabled", true } }) }
            << "Unsupported component: net.fabricmc.fabric-api";
    }
    void profile()
    {
        QFETCH(QJsonArray, components);
        World world(game_fixtures::componentFile(components));
        QTEST(Fabric12111::validateProfile(world.instance->getPackProfile()), "result");
    }

    // A null profile gets the ordinary refusal.
    void noProfile() { QCOMPARE(Fabric12111::validateProfile(nullptr), QString("Only Minecraft 1.21.11 with Fabric can launch.")); }
};

QTEST_MAIN(Fabric12111ProfileTest)
#include "Fabric12111ProfileTest.moc"
