#pragma once

#include <QString>
#include <QStringList>

// What travels with a copied instance, and whether files are copied, linked
// or cloned. Builds the copy filter: one expression naming what stays out.
class InstanceCopyOptions {
public:
    bool copySaves() const { return m_copySaves; }
    bool keepPlaytime() const { return m_keepPlaytime; }
    bool copyGameOptions() const { return m_copyGameOptions; }
    bool copyResourcePacks() const { return m_copyResourcePacks; }
    bool copyShaderPacks() const { return m_copyShaderPacks; }
    bool copyServers() const { return m_copyServers; }
    bool copyMods() const { return m_copyMods; }
    bool copyScreenshots() const { return m_copyScreenshots; }
    bool linkFiles() const { return m_linkFiles; }
    bool linkRecursively() const { return m_linkRecursively; }
    bool useHardLinks() const { return m_useHardLinks; }
    bool dontLinkSaves() const { return m_dontLinkSaves; }
    bool useClone() const { return m_useClone; }

    void setCopySaves(bool on) { m_copySaves = on; }
    void setKeepPlaytime(bool on) { m_keepPlaytime = on; }
    void setCopyGameOptions(bool on) { m_copyGameOptions = on; }
    void setCopyResourcePacks(bool on) { m_copyResourcePacks = on; }
    void setCopyShaderPacks(bool on) { m_copyShaderPacks = on; }
    void setCopyServers(bool on) { m_copyServers = on; }
    void setCopyMods(bool on) { m_copyMods = on; }
    void setCopyScreenshots(bool on) { m_copyScreenshots = on; }
    void setLinkFiles(bool on) { m_linkFiles = on; }
    void setLinkRecursively(bool on) { m_linkRecursively = on; }
    void setUseHardLinks(bool on) { m_useHardLinks = on; }
    void setDontLinkSaves(bool on) { m_dontLinkSaves = on; }
    void setUseClone(bool on) { m_useClone = on; }

    // The eight copy flags are all on.
    bool allTrue() const;

    // Alternatives "[.]?minecraft/<name>" joined by "|", for every left-out
    // name and then the further names; a null string when nothing stays out.
    QString filterExpression(const QStringList& furtherNames = {}) const;

    // The prefix every alternative of the filter starts with.
    static QString gameFolderPrefix() { return QStringLiteral("[.]?minecraft/"); }

private:
    bool m_copySaves = true;
    bool m_keepPlaytime = true;
    bool m_copyGameOptions = true;
    bool m_copyResourcePacks = true;
    bool m_copyShaderPacks = true;
    bool m_copyServers = true;
    bool m_copyMods = true;
    bool m_copyScreenshots = true;
    bool m_linkFiles = false;
    bool m_linkRecursively = false;
    bool m_useHardLinks = false;
    bool m_dontLinkSaves = false;
    bool m_useClone = false;
};
