/*
 * Checks Java arguments, assembles the support bundle's text and writes it to disk. The checker's
 * result is handed to the bundle builder, which adds a heading and the log tail and redacts the
 * joined text as its last step. The export writes the text exactly as given, so redaction has to
 * happen before it.
 */
#include "studio/SupportBundle.h"

#include "core/AtomicSave.h"
#include "features/Redaction.h"
#include "studio/StudioKit.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace Quorvale::Studio {

QString jvmArgumentText(const QString& arguments)
{
    // Splitting goes by whitespace alone; quotes stay inside the tokens and are counted on the
    // whole string further down.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList tokens = arguments.split(blanks, Qt::SkipEmptyParts);
    QStringList warnings;
    QMap<QString, int> counts;
    for (const QString& token : tokens) {
        if (token.startsWith(QLatin1String("-Xmx")) || token.startsWith(QLatin1String("-Xms")))
            warnings.append(QStringLiteral("Memory flags override launcher allocation: ") + token);
        // All collectors share one key, so two different ones collide: -XX:+UseG1GC with
        // -XX:+UseZGC counts GC twice, though each flag's own name is counted once.
        if (token.contains(QLatin1String("Use")) && token.endsWith(QLatin1String("GC")))
            ++counts[QStringLiteral("GC")];
        if (token.startsWith(QLatin1String("-XX:"))) {
            // Cuts the prefix, the value and the sign, so that opposite or differing uses of a
            // flag meet under one name: -XX:MaxGCPauseMillis=50 becomes MaxGCPauseMillis.
            QString name = token.mid(4);
            name = name.left(name.indexOf(QLatin1Char('=')) < 0 ? name.size() : name.indexOf(QLatin1Char('=')));
            if (name.startsWith(QLatin1Char('+')) || name.startsWith(QLatin1Char('-')))
                name.remove(0, 1);
            ++counts[name];
        }
        if (token.startsWith(QLatin1String("-javaagent:"))) {
            // Skips the 11 characters of the prefix and drops the agent's options:
            // "-javaagent:libs/a.jar=debug" looks for libs/a.jar.
            const QString rest = token.mid(11);
            const QString agent = rest.left(rest.indexOf(QLatin1Char('=')) < 0 ? rest.size() : rest.indexOf(QLatin1Char('=')));
            if (!QFileInfo::exists(agent))
                warnings.append(QStringLiteral("Missing Java agent: ") + token);
        }
    }
    // The map is ordered by key, so these warnings come sorted by setting name, after those found
    // token by token.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > 1)
            warnings.append(QStringLiteral("Repeated/conflicting setting: ") + it.key());
    if (arguments.count(QLatin1Char('"')) % 2 == 1)
        warnings.append(QStringLiteral("Unbalanced quote in JVM arguments."));
    if (warnings.isEmpty())
        return QStringLiteral("No duplicate GC choices, memory overrides, missing agents or unbalanced quotes were detected. Java still validates arguments at launch.");
    return warnings.join(QLatin1Char('\n'));
}

QString supportBundleText(const QString& instanceName, const QString& jvmReport, const QString& gameRoot)
{
    const QString log = readTail(gameRoot + QStringLiteral("/logs/latest.log"), kSupportLogBytes, gameRoot);
    const QString text = QStringLiteral("Quorvale / Minecraft 1.21.11 / Fabric\nInstance: ") + instanceName
        + QStringLiteral("\n\n") + jvmReport + QStringLiteral("\n\n") + log;
    // Must stay the last step: text added after it would reach the bundle unredacted.
    return Features::redact(text);
}

QString exportSupportText(const QString& path, const QString& text)
{
    // The temporary file is owner-only before the text reaches it.
    const auto saved =
        FS::saveFile(path, text.toUtf8(), { .permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner });
    return saved ? QString() : saved.error();
}

}  // namespace Quorvale::Studio
