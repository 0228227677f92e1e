/*
 * Answers the game layer's questions by forwarding them to the application object, which is
 * borrowed and has to outlive this adapter. Most calls pass straight through.
 */
#include "application/ApplicationGameServices.h"

#include "application/Application.h"
#include "game/MinecraftInstance.h"
#include "game/controller/Fabric12111Profile.h"
#include "launch/BaseProfiler.h"

quint32 ApplicationGameServices::capabilities()
{
    return m_application->supportedFeatures();
}

GameServices::NativeLibraries ApplicationGameServices::detectedNativeLibraries()
{
    return { m_application->detectedGLFWPath(), m_application->detectedOpenALPath(),
             m_application->detectedSDLPath() };
}

AccountList* ApplicationGameServices::accounts()
{
    return m_application->accounts();
}

QMap<QString, BaseProfilerFactory*> ApplicationGameServices::profilers()
{
    // The application goes on owning the factories. The returned map holds bare pointers, so they
    // are good for as long as the application keeps its own entries.
    QMap<QString, BaseProfilerFactory*> factories;
    const auto& owned = m_application->profilers();
    for (auto factory = owned.cbegin(); factory != owned.cend(); ++factory)
        factories.insert(factory.key(), factory.value().get());
    return factories;
}

QString ApplicationGameServices::validateLaunchProfile(PackProfile* profile)
{
    return Fabric12111::validateProfile(profile);
}

bool ApplicationGameServices::launch(BaseInstance* instance, LaunchMode mode, std::shared_ptr<MinecraftTarget> target,
                                     shared_qobject_ptr<MinecraftAccount> account, const QString& offlineName)
{
    // The cast gives null for a null instance or one of another type. The answer is then false,
    // and target and account are not moved from.
    auto* game = qobject_cast<MinecraftInstance*>(instance);
    return game && m_application->launch(game, mode, std::move(target), std::move(account), offlineName);
}
