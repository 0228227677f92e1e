// The texts of a launch: game and JVM arguments, the launch script, the
// launch description and the launch traits.
#include "game/MinecraftInstance.h"

#include "buildconfig/BuildConfig.h"
#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "content/Resource.h"
#include "core/Json.h"
#include "game/Component.h"
#include "game/GameServices.h"
#include "game/LaunchTokens.h"
#include "game/PackProfile.h"
#include "auth/AuthSession.h"
#include "launch/MinecraftTarget.h"
#include "game/steps/AssetIndex.h"
#include "meta/LaunchProfile.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A value of the launch script stays on its line.
QString scriptValue(QString value)
{
    // Each character is replaced by itself, so "a\r\nb" turns into "a", two spaces and "b".
    // Without this, the rest of a value with a line break would be read as another key.
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

void appendLine(QString& script, const QString& key, const QString& value)
{
    // Only the value is cleaned. Keys must be single words without line breaks, as the literals
    // passed in this code are.
    script += key;
    script += QLatin1Char(' ');
    script += scriptValue(value);
    script += QLatin1Char('\n');
}

QString absolutePath(const QString& path)
{
    return QDir(path).absolutePath();
}

}  // namespace

QMap<QString, QString> MinecraftInstance::profileTokenMap(const std::shared_ptr<LaunchProfile>& profile)
{
    // These tokens need no session. extraArguments uses the map as it is for JVM arguments, while
    // minecraftArguments adds the account tokens to its own copy; an account token in a JVM
    // argument is therefore replaced by nothing.
    QMap<QString, QString> tokens;
    tokens.insert("profile_name", name());
    tokens.insert("version_name", profile->getMinecraftVersion());
    tokens.insert("version_type", profile->getMinecraftVersionType());
    tokens.insert("game_directory", absolutePath(gameRoot()));
    const QString assetsId = profile->getMinecraftAssets()->id;
    tokens.insert("game_assets", AssetFolders::getAssetsDir(assetsId, resourcesDir()).absolutePath());
    // Relative to the working directory of the process, so the result depends on where the program
    // runs and not on the instance.
    tokens.insert("assets_root", absolutePath("assets/"));
    tokens.insert("assets_index_name", assetsId);
    HttpMetaCache* cache = Net::Environment::get()->metacache();
    tokens.insert("library_directory", cache ? cache->getBasePath("libraries") : QString());
    return tokens;
}

QStringList MinecraftInstance::minecraftArguments(AuthSessionPtr session, MinecraftTargetPtr target)
{
    const auto profile = m_components->getProfile();
    // The text is split at spaces before any token is replaced. A value with spaces thus stays one
    // argument: "--gameDir ${game_directory}" with /My Games/x gives exactly two entries.
    // Replacing first would cut the path apart.
    QStringList arguments = profile->getMinecraftArguments().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& tweaker : profile->getTweakers())
        arguments << QStringLiteral("--tweakClass") << tweaker;

    if (target) {
        // An address takes precedence over a world. With the multiplayer trait, host and port
        // 25565 become "--quickPlayMultiplayer host:25565", otherwise "--server host --port
        // 25565". A world has no such older form, so without the singleplayer trait it adds
        // nothing.
        if (!target->address.isEmpty()) {
            if (profile->hasTrait("feature:is_quick_play_multiplayer"))
                arguments << QStringLiteral("--quickPlayMultiplayer")
                          << target->address + QLatin1Char(':') + QString::number(target->port);
            else
                arguments << QStringLiteral("--server") << target->address << QStringLiteral("--port")
                          << QString::number(target->port);
        } else if (!target->world.isEmpty() && profile->hasTrait("feature:is_quick_play_singleplayer")) {
            arguments << QStringLiteral("--quickPlaySingleplayer") << target->world;
        }
    }

    QMap<QString, QString> tokens = profileTokenMap(profile);
    // Without a session the account tokens have no value and vanish from the text, though the
    // arguments around them stay. launchDescription relies on this to print the arguments without
    // account data.
    if (session) {
        tokens.insert("auth_session", session->session);
        tokens.insert("auth_access_token", session->access_token);
        tokens.insert("auth_player_name", session->player_name);
        tokens.insert("auth_uuid", session->uuid);
        tokens.insert("user_properties", session->serializeUserProperties());
        tokens.insert("user_type", session->user_type);
        if (session->status == LaunchMode::Demo)
            arguments << QStringLiteral("--demo");
    }
    // Runs last, so arguments from tweakers are replaced too. An argument that was only a token
    // without a value stays in the list as an empty string, which keeps the positions of the
    // others.
    for (QString& argument : arguments)
        argument = replaceLaunchTokens(argument, tokens);
    return arguments;
}

QList<Mod*> MinecraftInstance::getJarMods()
{
    QList<Mod*> mods;
    const QString overridePath = jarModsDir();
    for (const auto& jarMod : m_components->getProfile()->getJarMods()) {
        // The library call fills four lists, but only the first plain jar is used. The folder
        // passed as override lets it look for the file among the instance's jar mods.
        QStringList jars, natives, natives32, natives64;
        jarMod->getApplicableFiles(runtimeContext(), jars, natives, natives32, natives64, overridePath);
        // A jar mod that names no file has nothing to add to the game jar.
        if (!jars.isEmpty())
            mods.append(new Mod(QFileInfo(jars.first())));
    }
    return mods;
}

QStringList MinecraftInstance::extraArguments()
{
    QStringList arguments = BaseInstance::extraArguments();
    // The component list is null while the PackProfile constructor runs, because the member is
    // assigned only afterwards, and again once the destructor has released it. A call in that time
    // gets the base arguments alone.
    if (!m_components)
        return arguments;
    const auto profile = m_components->getProfile();
    if (!profile->getJarMods().isEmpty())
        arguments << QStringLiteral("-Dfml.ignoreInvalidMinecraftCertificates=true")
                  << QStringLiteral("-Dfml.ignorePatchDiscrepancies=true");

    const QStringList& profileArguments = profile->getJvmArguments();
    if (!profileArguments.isEmpty()) {
        // Built only when the profile brings JVM arguments, since filling the map also asks for
        // the asset folders and the download cache.
        const auto tokens = profileTokenMap(profile);
        for (const QString& argument : profileArguments)
            arguments.append(replaceLaunchTokens(argument, tokens));
    }

    for (const Agent& agent : profile->getAgents()) {
        QStringList jars, natives, natives32, natives64;
        agent.library->getApplicableFiles(runtimeContext(), jars, natives, natives32, natives64,
                                          getLocalLibraryPath());
        // An agent without a jar for this runtime context is left out, as the JVM does not start
        // with a missing agent file.
        if (jars.isEmpty())
            continue;
        // The agent's own argument follows an equals sign, as the JVM expects:
        // "-javaagent:/lib/a.jar=mode" or, without an argument, "-javaagent:/lib/a.jar".
        QString argument = QStringLiteral("-javaagent:") + jars.first();
        if (!agent.argument.isEmpty())
            argument += QLatin1Char('=') + agent.argument;
        arguments.append(argument);
    }

    auto s = settings();
    const GameServices::NativeLibraries detected = GameServices::get()->detectedNativeLibraries();
    // Gives an empty string when the switch is off. Otherwise a custom path wins over the detected
    // library, even if the custom file turns out not to exist.
    const auto chosen = [&s](const char* useKey, const char* customKey, const QString& found) {
        if (!s->get(useKey).toBool())
            return QString();
        const QString custom = s->get(customKey).toString();
        return custom.isEmpty() ? found : custom;
    };
    const std::pair<QString, const char*> overrides[] = {
        { chosen("UseNativeOpenAL", "CustomOpenALPath", detected.openal), "-Dorg.lwjgl.openal.libname=" },
        { chosen("UseNativeGLFW", "CustomGLFWPath", detected.glfw), "-Dorg.lwjgl.glfw.libname=" },
        { chosen("UseNativeSDL", "CustomSDLPath", detected.sdl), "-Dorg.lwjgl.sdl.libname=" },
    };
    for (const auto& [path, option] : overrides) {
        // A path that is not an existing file adds no option, so LWJGL is not pointed at a library
        // it cannot load.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            arguments.append(QString::fromLatin1(option) + QFileInfo(path).absoluteFilePath());
    }
    return arguments;
}

QStringList MinecraftInstance::javaArguments()
{
    QStringList arguments{ QStringLiteral("-Duser.language=en") };
    arguments.append(extraArguments());
    // LWJGL can call the xrandr tool to read display modes; the switch is set only if that tool is
    // not on the search path.
    if (m_components->getComponent("org.lwjgl") && QStandardPaths::findExecutable("xrandr").isEmpty())
        arguments.append(QStringLiteral("-DLWJGL_DISABLE_XRANDR=true"));

    auto s = settings();
    const int minimum = s->get("MinMemAlloc").toInt();
    const int maximum = s->get("MaxMemAlloc").toInt();
    // The two settings may be entered the wrong way round, and the JVM refuses an initial heap
    // larger than the maximum. A minimum of 4096 and a maximum of 2048 give -Xms2048m and
    // -Xmx4096m.
    arguments.append(QStringLiteral("-Xms%1m").arg(std::min(minimum, maximum)));
    arguments.append(QStringLiteral("-Xmx%1m").arg(std::max(minimum, maximum)));

    const JavaVersion java = javaVersion();
    if (java.requiresPermGen()) {
        const int permGen = s->get("PermGen").toInt();
        // A setting of 64 adds no option; 128 adds -XX:PermSize=128m. The whole block is skipped
        // for a Java without a permanent generation, where the option has no use.
        if (permGen != 64)
            arguments.append(QStringLiteral("-XX:PermSize=%1m").arg(permGen));
    }
    // Only a modular Java knows --add-opens; an older one would stop at the unknown option. Option
    // and value are two separate list entries.
    if (java.isModular() && shouldApplyOnlineFixes())
        arguments << QStringLiteral("--add-opens") << QStringLiteral("java.base/java.net=ALL-UNNAMED");
    return arguments;
}

QSet<QString> MinecraftInstance::traits() const
{
    // The marker trait stands in while there is no component list, so callers get a set they can
    // test and need no null check.
    if (!m_components)
        return { QStringLiteral("version-incomplete") };
    return m_components->getProfile()->getTraits();
}

bool MinecraftInstance::shouldApplyOnlineFixes()
{
    // Both are needed: the profile must carry the trait and the user must have left the setting
    // on. The JVM arguments and the launch script both ask here, so they cannot disagree.
    return traits().contains("legacyServices") && settings()->get("OnlineFixes").toBool();
}

QString MinecraftInstance::createLaunchScript(AuthSessionPtr session, MinecraftTargetPtr target)
{
    // An empty script means that there is nothing to launch; callers have to check for it.
    if (!m_components)
        return {};
    const auto profile = m_components->getProfile();
    if (!profile)
        return {};
    QString script;
    // Main class and applet class are written only when the profile names them, so the reader
    // never meets a key with an empty value for these two.
    if (const QString main = mainClass(); !main.isEmpty())
        appendLine(script, "mainClass", main);
    if (const QString applet = profile->getAppletClass(); !applet.isEmpty())
        appendLine(script, "appletClass", applet);
    // The same precedence as in minecraftArguments: a world is written only when no address is
    // given.
    if (target && !target->address.isEmpty()) {
        appendLine(script, "serverAddress", target->address);
        appendLine(script, "serverPort", QString::number(target->port));
    } else if (target && !target->world.isEmpty()) {
        appendLine(script, "worldName", target->world);
    }
    // The target is withheld here because the lines above already carry it; passing it would name
    // the server or world a second time among the parameters. Each argument gets its own "param"
    // line, in order.
    for (const QString& argument : minecraftArguments(session, nullptr))
        appendLine(script, "param", argument);
    appendLine(script, "windowTitle", windowTitle());

    auto s = settings();
    QString windowParams;
    // A fixed size gives text such as "854x480". When maximized, a legacy instance gets the word
    // "maximized", while others get the concrete size reported by the game services.
    if (!s->get("LaunchMaximized").toBool()) {
        windowParams = QStringLiteral("%1x%2").arg(s->get("MinecraftWinWidth").toInt()).arg(s->get("MinecraftWinHeight").toInt());
    } else if (isLegacy()) {
        windowParams = QStringLiteral("maximized");
    } else {
        const QSize size = GameServices::get()->maximizedWindowSize();
        windowParams = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
    appendLine(script, "windowParams", windowParams);
    appendLine(script, "launcherBrand", BuildConfig.launcherName);
    appendLine(script, "launcherVersion", BuildConfig.printableVersionString());
    appendLine(script, "instanceName", name());
    // The icon key, so the entry program can tell which icon the window shows.
    appendLine(script, "instanceIconKey", iconKey());
    appendLine(script, "instanceIconPath", QStringLiteral("icon.png"));
    if (session) {
        appendLine(script, "userName", session->player_name);
        appendLine(script, "sessionId", session->session);
    }
    // One line per trait. The traits come from a set, so their order is not fixed and may change
    // between runs.
    for (const QString& trait : profile->getTraits())
        appendLine(script, "traits", trait);
    // Written only when the fixes apply; there is no line with "false", so absence is the negative
    // answer.
    if (shouldApplyOnlineFixes())
        script += QStringLiteral("onlineFixes true\n");
    appendLine(script, "launcher", launcherType());
    return script;
}

// The session parameter is left unnamed because nothing here may depend on it: this text is meant
// for display, unlike the launch script.
QStringList MinecraftInstance::launchDescription(AuthSessionPtr, MinecraftTargetPtr target)
{
    QStringList out;
    out << QStringLiteral("Components:");
    // Rows count from zero and are shown from one, as in "  1) Minecraft (net.minecraft) 1.20.1".
    for (int row = 0; row < m_components->rowCount(); ++row) {
        const auto component = m_components->getComponentAt(row);
        out << QStringLiteral("  %1) %2 (%3) %4")
                   .arg(row + 1)
                   .arg(component->getName(), component->getID(), component->getVersion());
    }
    out << QString();

    out << QStringLiteral("Launcher: ") + launcherType();
    out << QStringLiteral("Main class: ") + mainClass();
    out << QString();

    // A model without items prints neither heading nor blank line. The list is a local copy, so
    // sorting it leaves the model's own order alone.
    const auto printMods = [&out](const QString& label, ModFolderModel* model) {
        QList<Resource*> items = model->allResources();
        if (items.isEmpty())
            return;
        out << QStringLiteral("%1:").arg(label);
        std::sort(items.begin(), items.end(), [](const Resource* a, const Resource* b) {
            return QString::localeAwareCompare(a->fileinfo().completeBaseName(), b->fileinfo().completeBaseName()) < 0;
        });
        for (const Resource* item : std::as_const(items)) {
            // The complete base name drops only the last suffix: "map-1.2.jar" is shown as
            // "map-1.2".
            const QString base = item->fileinfo().completeBaseName();
            if (item->enabled())
                out << QStringLiteral("  [\u2714] ") + base;
            else
                out << QStringLiteral("  [\u2718] ") + base + QStringLiteral(" (disabled)");
        }
        out << QString();
    };
    printMods(QStringLiteral("Mods"), loaderModList());
    printMods(QStringLiteral("Core Mods"), coreModList());

    const auto profile = m_components->getProfile();
    if (!profile->getJarMods().isEmpty()) {
        out << QStringLiteral("Jar Mods:");
        for (const auto& jarMod : profile->getJarMods()) {
            const QString fileName = jarMod->filename(runtimeContext());
            const QString displayName = jarMod->displayName(runtimeContext());
            // A jar mod whose display name equals its file name is listed once; otherwise the file
            // name follows in brackets.
            if (displayName == fileName)
                out << QStringLiteral("  ") + fileName;
            else
                out << QStringLiteral("  %1 (%2)").arg(displayName, fileName);
        }
        out << QString();
    }

    const QSet<QString> launchTraits = traits();
    if (!launchTraits.isEmpty()) {
        out << QStringLiteral("Traits:");
        for (const QString& trait : launchTraits)
            out << QStringLiteral("  ") + trait;
        out << QString();
    }

    auto s = settings();
    const bool openal = s->get("UseNativeOpenAL").toBool();
    const bool glfw = s->get("UseNativeGLFW").toBool();
    const bool sdl = s->get("UseNativeSDL").toBool();
    // These lines repeat the switches only. Which file is used, and whether it exists, is settled
    // in extraArguments.
    if (openal || glfw || sdl) {
        if (openal)
            out << QStringLiteral("Using system OpenAL.");
        if (glfw)
            out << QStringLiteral("Using system GLFW.");
        if (sdl)
            out << QStringLiteral("Using system SDL.");
        out << QString();
    }

    QStringList jars, nativeLibraries;
    // The same query as in classPath and nativeJars, made once here since both lists are printed.
    profile->getLibraryFiles(runtimeContext(), jars, nativeLibraries, getLocalLibraryPath(), binRoot(), true);
    out << QStringLiteral("Libraries:");
    for (const QString& jar : std::as_const(jars))
        out << QStringLiteral("  ") + jar;
    out << QString();
    out << QStringLiteral("Native libraries:");
    for (const QString& native : std::as_const(nativeLibraries))
        out << QStringLiteral("  ") + native;
    out << QString();

    out << QStringLiteral("Natives path:");
    out << QStringLiteral("  ") + getNativePath();
    out << QString();

    out << QStringLiteral("Minecraft arguments:");
    // The null session keeps account values out of the text, and no demo switch appears. The
    // target is passed, unlike in the script, so the server or world shows up among the arguments.
    out << QStringLiteral("  ") + minecraftArguments(nullptr, target).join(QLatin1Char(' '));
    out << QString();

    if (s->get("LaunchMaximized").toBool())
        out << QStringLiteral("Window size: max (if available)");
    else
        out << QStringLiteral("Window size: %1 x %2")
                   .arg(s->get("MinecraftWinWidth").toInt())
                   .arg(s->get("MinecraftWinHeight").toInt());
    out << QString();

    // Only the user's own entries are listed, not the launch, overlay or graphics variables that
    // are added when the environment is built.
    const QVariantMap environment = variantMapFromJsonString(s->get("Env").toString());
    if (!environment.isEmpty()) {
        out << QStringLiteral("Custom environment variables:");
        for (auto entry = environment.cbegin(); entry != environment.cend(); ++entry)
            out << QStringLiteral("  %1=%2").arg(entry.key(), entry.value().toString());
        out << QString();
    }
    return out;
}
