/*
 * Filters the process environment for Java and looks up two paths, the probe jar and a pinned
 * binary. Both lookups ask JavaEnvironment anew at each call and give an empty string when nothing
 * matches.
 */
#include "javainstall/JavaUtils.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "javainstall/JavaEnvironment.h"
#include "javainstall/JavaLogging.h"

#include <QFileInfo>

namespace {
const QString probeJarName = QStringLiteral("RuntimeProbe.jar");

bool disturbsJava(const QString& name)
{
    static const QStringList exact = { QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("XMODIFIERS"),
                                       QStringLiteral("GTK_IM_MODULE"), QStringLiteral("QT_IM_MODULE") };
    // Both tests are case-sensitive, and only the first takes a prefix: LD_LIBRARY_PATH_64 stays.
    return name.startsWith(QLatin1String("QUORVALELAUNCHER_")) || exact.contains(name);
}
}  // namespace

QProcessEnvironment JavaUtils::cleanJavaEnvironment()
{
    return cleanJavaEnvironment(QProcessEnvironment::systemEnvironment());
}

QProcessEnvironment JavaUtils::cleanJavaEnvironment(QProcessEnvironment environment)
{
    // keys() returns a list of its own, so removing entries inside the loop cannot upset the
    // iteration.
    for (const QString& name : environment.keys()) {
        if (!disturbsJava(name))
            continue;
        qCInfo(javaLogC).noquote() << "Env: ignoring" << name;
        environment.remove(name);
    }
    return environment;
}

QString JavaUtils::getJavaCheckPath()
{
    for (const QString& folder : JavaEnvironment::get()->jarFolders()) {
        const QString candidate = FS::combinePath(folder, probeJarName);
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

QString JavaUtils::getPinnedJavaPath(unsigned major)
{
    const QVariantMap pins = variantMapFromJsonString(JavaEnvironment::get()->pinnedJavaPaths());
    // The JSON keys are decimal text: major 17 looks up "17".
    return pins.value(QString::number(major)).toString();
}
