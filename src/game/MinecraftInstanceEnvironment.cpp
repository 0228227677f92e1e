// The process environments of a launch: the user's commands and the game,
// with the overlay and graphics choices.
#include "game/MinecraftInstance.h"
#include "game/SwitcherooTimeout.h"

#include "core/Json.h"
#include "core/VulkanLookup.h"
#include "game/GameServices.h"
#include "javainstall/JavaUtils.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString switcherooService = QStringLiteral("net.hadess.SwitcherooControl");
const QString switcherooPath = QStringLiteral("/net/hadess/SwitcherooControl");
const QString switcherooInterface = QStringLiteral("net.hadess.SwitcherooControl");

// A relative path is resolved against the working directory of the process, not against the
// instance folder.
QString nativeAbsolutePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QList<QVariantMap> readGpuList(const QVariant& value)
{
    // The Get call of the D-Bus properties interface wraps its result in a variant. That layer is
    // taken off first, then the array of dictionaries inside is unmarshalled. A value of another
    // shape gives an empty list.
    QVariant inner = value;
    if (inner.canConvert<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    QList<QVariantMap> gpus;
    if (inner.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = inner.value<QDBusArgument>();
        argument >> gpus;
    }
    return gpus;
}

// The variables that make the discrete GPU render, read from switcheroo-control's
// answer; nullopt when the answer is an error.
std::optional<QStringList> discreteGpuEnvironment(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    for (const QVariantMap& gpu : readGpuList(reply.arguments().constFirst())) {
        const bool isDefault = gpu.value("Default").toBool();
        // An entry without a "Discrete" key counts as discrete when it is not the default GPU.
        // With two such entries, the first marked "Default" and the second not, the second one's
        // variables are returned.
        const bool discrete = gpu.contains("Discrete") ? gpu.value("Discrete").toBool() : !isDefault;
        if (discrete)
            return gpu.value("Environment").toStringList();
    }
    // An empty list differs from nullopt: the service answered but named no discrete GPU, so
    // createLaunchEnvironment adds no variables instead of the generic ones.
    return QStringList();
}

}  // namespace

void MinecraftInstance::askDiscreteGpu(QObject* context, std::function<void()> done)
{
    // An answer from an earlier launch is forgotten first. If the bus cannot be reached this time,
    // the launch falls back to the generic variables.
    m_discreteGpuEnvironment.reset();
    auto answered = [context, done = std::move(done)] {
        // Queued on the context, so the callers of the early exits see the same order as those who
        // wait for the bus, and Qt discards the call if the context is destroyed first.
        if (done)
            QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
    };
    if (!settings()->get("UseDiscreteGpu").toBool()) {
        answered();
        return;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        answered();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(switcherooService, switcherooPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << switcherooInterface << QStringLiteral("GPUs");
    // A service that does not answer must not hold the launch for long, nor the thread at all.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, qMax(1, SwitcherooTimeout::get()->milliseconds())), context);
    // The context may outlive the instance, so the answer is stored only if the instance still
    // exists, while the callback runs in both cases.
    QPointer<MinecraftInstance> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, context, [self, watcher, answered] {
        // Deletion is deferred because this code runs inside the watcher's own signal and still
        // reads the reply below.
        watcher->deleteLater();
        if (self)
            self->m_discreteGpuEnvironment = discreteGpuEnvironment(watcher->reply());
        answered();
    });
}

QMap<QString, QString> MinecraftInstance::launchVariables() const
{
    // The settings object is reached without the const view of the instance.
    auto* self = const_cast<MinecraftInstance*>(this);
    return {
        { "INST_NAME", name() },
        { "INST_ID", id() },
        { "INST_DIR", nativeAbsolutePath(instanceRoot()) },
        { "INST_MC_DIR", nativeAbsolutePath(gameRoot()) },
        { "INST_JAVA", nativeAbsolutePath(self->settings()->get("JavaPath").toString()) },
        { "INST_JAVA_ARGS", self->javaArguments().join(QLatin1Char(' ')) },
        { "NO_COLOR", "1" },
    };
}

QProcessEnvironment MinecraftInstance::createEnvironment()
{
    // Later inserts win. The cleaned environment comes first, then the launch variables, then the
    // user's "Env" entries, so a user entry called INST_NAME replaces the instance's name.
    QProcessEnvironment environment = JavaUtils::cleanJavaEnvironment();
    const auto variables = launchVariables();
    for (auto variable = variables.cbegin(); variable != variables.cend(); ++variable)
        environment.insert(variable.key(), variable.value());
    const QVariantMap custom = variantMapFromJsonString(settings()->get("Env").toString());
    for (auto variable = custom.cbegin(); variable != custom.cend(); ++variable)
        environment.insert(variable.key(), variable.value().toString());
    return environment;
}

QProcessEnvironment MinecraftInstance::createLaunchEnvironment()
{
    QProcessEnvironment environment = createEnvironment();
    auto s = settings();

    if (s->get("EnableMangoHud").toBool() && (GameServices::get()->capabilities() & GameServices::SupportsMangoHud)) {
        // Entries already in the variable, inherited or set in "Env", are kept in front. An empty
        // value must not be split, since that would give one empty entry and a leading colon.
        const QString inherited = environment.value("LD_PRELOAD");
        QStringList preload = inherited.isEmpty() ? QStringList() : inherited.split(QLatin1Char(':'));
        const QString library = findMangoHudLibrary();
        if (!library.isEmpty()) {
            const QString folder = QFileInfo(library).path();
            // Companions are added only if they lie beside the library found, and go before it.
            // With "a.so" inherited and only the dlsym file present in /x, the result is
            // "a.so:/x/libMangoHud_dlsym.so:" followed by the library path.
            for (const char* companion : { "libMangoHud_dlsym.so", "libMangoHud_opengl.so", "libMangoHud_shim.so" }) {
                const QString path = folder + QLatin1Char('/') + QLatin1String(companion);
                if (QFileInfo::exists(path))
                    preload.append(path);
            }
            preload.append(library);
        }
        environment.insert("LD_PRELOAD", preload.join(QLatin1Char(':')));
        environment.insert("MANGOHUD", "1");
    }

    if (s->get("UseDiscreteGpu").toBool()) {
        if (const auto& gpu = m_discreteGpuEnvironment) {
            // The list alternates names and values. The bound i + 1 drops a last name without a
            // value: "A", "1", "B" sets only A.
            for (qsizetype i = 0; i + 1 < gpu->size(); i += 2)
                environment.insert(gpu->at(i), gpu->at(i + 1));
        } else {
            environment.insert("DRI_PRIME", "1");
            environment.insert("__NV_PRIME_RENDER_OFFLOAD", "1");
            environment.insert("__VK_LAYER_NV_optimus", "NVIDIA_only");
            environment.insert("__GLX_VENDOR_LIBRARY_NAME", "nvidia");
        }
    }

    if (s->get("UseZink").toBool()) {
        // This must stay after the GPU block: it replaces the vendor name "nvidia" with "mesa",
        // because Zink is a Mesa driver.
        environment.insert("__GLX_VENDOR_LIBRARY_NAME", "mesa");
        environment.insert("MESA_LOADER_DRIVER_OVERRIDE", "zink");
        environment.insert("GALLIUM_DRIVER", "zink");
        environment.insert("LIBGL_KOPPER_DRI2", "1");
    }
    return environment;
}
