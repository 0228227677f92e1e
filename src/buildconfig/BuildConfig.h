#pragma once

#include <QString>
#include <QStringList>

// Everything fixed when the program is built. One global instance, filled by
// static initialisation; only tests change fields after that.
class Config {
public:
    Config();

    QString launcherName;
    QString binaryName;
    QString displayName;
    QString legalNotice;
    QString organizationDomain;
    QString configFileName;
    QString sourceUrl;
    QString desktopFileName;
    // The Flatpak application id, as `flatpak run` takes it.
    QString applicationId;
    QString iconFileName;
    QString environmentName;

    int versionMajor = 0;
    int versionMinor = 0;
    int versionPatch = 0;
    QString versionChannel;

    bool updaterEnabled = false;
    bool javaDownloaderEnabled = false;

    QString buildPlatform;
    QString buildArtifact;
    QString buildDate;
    QString compilerName;
    QString compilerVersion;
    QString targetSystem;
    QString targetSystemVersion;
    QString targetProcessor;
    QString updaterCondition1;
    QString updaterCondition2a;
    QString updaterCondition2b;
    QString userAgent;

    QString gitCommit;
    QString gitTag;
    QString gitRefspec;

    QString newsRssUrl;
    QString newsOpenUrl;
    QString helpUrl;
    QString helpPageUrl;
    QString loginCallbackUrl;
    QString imgurClientId;
    QString msaClientId;
    QString curseForgeApiKey;
    QString metaUrl;
    QString glfwLibraryName;
    QString openalLibraryName;
    QString sdlLibraryName;
    QString bugTrackerUrl;
    QString translationsUrl;
    QString matrixUrl;
    QString discordUrl;
    QString subredditUrl;
    QString resourceBaseUrl;
    QString libraryBaseUrl;
    QString imgurBaseUrl;
    // The image host's website, where album links point.
    QString imgurSiteUrl;
    QString fmlLibsBaseUrl;
    QString translationFilesUrl;
    QString ftbApiBaseUrl;
    QString legacyFtbCdnBaseUrl;
    QString atlDownloadBaseUrl;
    QString atlApiBaseUrl;
    QString technicApiBaseUrl;
    QString technicApiBuild;
    QString modrinthStagingUrl;
    QString modrinthApiUrl;
    QStringList mrpackTrustedHosts;
    QString modrinthCdnHost;
    QString curseForgeApiUrl;
    QString curseForgeCdnHost;
    QString modrinthWebsiteUrl;
    QString curseForgeWebsiteUrl;
    QString msaIdentityUrl;
    QString msaDeviceLoginUrl;
    QString xboxUserAuthUrl;
    QString xboxXstsUrl;
    QString minecraftApiUrl;
    QString minecraftSessionUrl;
    QString minecraftTexturesUrl;
    QString fabricMetaUrl;
    // Public skin-profile website; "/profile/<id>" is appended.
    QString skinProfileWebsiteUrl;

    QString versionString() const;
    QString printableVersionString() const;

    // Other names the same fields go by where the link helper, the setup
    // wizard and the pack code read them.
    const QString& programFileName() const { return binaryName; }
    const QString& launcherDisplayName() const { return displayName; }
    const QString& legacyFtbBaseUrl() const { return legacyFtbCdnBaseUrl; }
    const QString& modrinthFileHost() const { return modrinthCdnHost; }
    const QStringList& modrinthPackHosts() const { return mrpackTrustedHosts; }
    QString systemId() const;
    QString compilerId() const;

    // Recomputes the updater flag, the source-control fallback and the channel
    // from the fields above. The constructor calls it once.
    void computeDerivedFields();

    // Replaces address fields from QUORVALELAUNCHER_URL_<NAME> environment
    // variables (NAME is the field name in upper snake case without a trailing
    // "_URL", e.g. META, MODRINTH_API, MODRINTH_CDN_HOST).
    void applyEnvironmentOverrides();
};

// Not const: unit tests point address fields at their own servers before use.
extern Config BuildConfig;
