/*
 * Builds, once per process, the table that leads from a game version to the extra libraries of its
 * Forge. Keys are matched as exact text, so a version that is not inserted here has no entry. The
 * 1.4 versions share one list that extends the one of 1.3.2, while the 1.5 versions have a
 * separate list that differs between them in a single file.
 */
#include "game/steps/LegacyVersionData.h"

const LegacyVersionData& LegacyVersionData::instance()
{
    // A static local is built on the first call, and the language makes that safe across threads.
    static const LegacyVersionData data;
    return data;
}

LegacyVersionData::LegacyVersionData()
    : m_legacyCutoffDate(QDateTime::fromString(QStringLiteral("2013-06-25T15:08:56+02:00"), Qt::ISODate))
{
    const QList<FmlLibrary> fml13{
        { "argo-2.25.jar", "bb672829fde76cb163004752b86b0484bd0a7f4b" },
        { "guava-12.0.1.jar", "b8e78b9af7bf45900e14c6f958486b6ca682195f" },
        { "asm-all-4.0.jar", "98308890597acb64047f7e896638e0d98753ae82" },
    };
    m_fmlLibsMapping.insert("1.3.2", fml13);

    // Appending changes this copy alone: 1.3.2 keeps three libraries, the 1.4 versions get four.
    QList<FmlLibrary> fml14 = fml13;
    fml14.append(FmlLibrary{ "bcprov-jdk15on-147.jar", "b6f5d9926b0afbde9f4dbe3db88c5247be7794bb" });
    for (const char* version : { "1.4", "1.4.1", "1.4.2", "1.4.3", "1.4.4", "1.4.5", "1.4.6", "1.4.7" })
        m_fmlLibsMapping.insert(QString::fromLatin1(version), fml14);

    const auto fml15 = [](const FmlLibrary& deobfuscation) {
        return QList<FmlLibrary>{
            { "argo-small-3.2.jar", "58912ea2858d168c50781f956fa5b59f0f7c6b51" },
            { "guava-14.0-rc3.jar", "931ae21fa8014c3ce686aaa621eae565fefb1a6a" },
            { "asm-all-4.1.jar", "054986e962b88d8660ae4566475658469595ef58" },
            { "bcprov-jdk15on-148.jar", "960dea7c9181ba0b17e8bab0c06a43f0a5f04e65" },
            deobfuscation,
            { "scala-library.jar", "458d046151ad179c85429ed7420ffb1eaf6ddf85" },
        };
    };
    m_fmlLibsMapping.insert("1.5", fml15({ "deobfuscation_data_1.5.zip", "5f7c142d53776f16304c0bbe10542014abad6af8" }));
    m_fmlLibsMapping.insert("1.5.1", fml15({ "deobfuscation_data_1.5.1.zip", "22e221a0d89516c1f721d6cab056a7e37471d0a6" }));
    m_fmlLibsMapping.insert("1.5.2", fml15({ "deobfuscation_data_1.5.2.zip", "446e55cd986582c70fcf12cb27bc00114c5adfd9" }));
}
