#pragma once

// The content tests' instance: "net.minecraft" 1.21.11 with the Fabric loader,
// both resolved (cached versions), on top of the game instance fixture.

#include "game/GameFixtures.h"

#include <QJsonArray>

namespace game_fixtures {

inline QJsonArray pinnedComponents(const QString& gameVersion = QStringLiteral("1.21.11"), bool fabric = true)
{
    QJsonArray components{ component("net.minecraft", gameVersion, { { "cachedVersion", gameVersion } }) };
    if (fabric)
        components.append(component("net.fabricmc.fabric-loader", "0.16.9", { { "cachedVersion", "0.16.9" } }));
    return components;
}

// A fresh fixture whose list holds the components; null when it could not be made.
inline std::unique_ptr<GameInstanceFixture> makePinnedGame(const QJsonArray& components = pinnedComponents())
{
    auto game = std::make_unique<GameInstanceFixture>();
    if (!game->ok() || !game->readList(components))
        return {};
    return game;
}

}  // namespace game_fixtures
