#pragma once

#include "content/ResourceFolderModel.h"

#include <QHash>
#include <QSet>

class Mod;

// The model of one mods folder (mods, core mods, nil mods): mod items with the
// details their parse found, and which mods of the folder require which.
class ModFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    ModFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                   QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("mods"); }
    bool supportsImages() const override { return true; }
    QList<DecorationIcon> statusIcons(int row) const override;
    // The folder exists and can be read.
    bool isValid() const { return m_folder.exists() && m_folder.isReadable(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool setResourceEnabled(const QModelIndexList& indexes, EnableAction action) override;
    Task::Ptr deleteResources(const QModelIndexList& indexes) override;
    // The mods a selection would pull along: required disabled mods (ENABLE)
    // or enabled mods requiring it (DISABLE).
    QModelIndexList dependentMods(const QModelIndexList& indexes, EnableAction action) const;
    // Disables exactly these mods, without asking about the mods related to
    // them: the dependents of mods being removed, once the user said so.
    void disableDependents(const QModelIndexList& dependents);

    Resource* createResource(const QFileInfo& file) const override;

    QList<Mod*> selectedMods(const QModelIndexList& indexes) const;
    QList<Mod*> allMods() const;

    QSet<Mod*> requiredMods(const QString& modId) const { return m_requires.value(modId); }

protected slots:
    void onParseSucceeded(int ticket, const QString& resourceId) override;
    void onParseFinished();

protected:
    Factory resourceFactory() const override;
    Task* createParseTask(Resource& item) override;

private:
    using Relation = QHash<QString, QSet<Mod*>>;
    static QSet<Mod*> collectRelatedMods(const QSet<Mod*>& layer, Relation relation, QSet<QString>& visited,
                                         bool wanted);
    QModelIndexList indexesOf(const QSet<Mod*>& mods) const;
    void forgetRows(int first, int last);
    // Drops the links to mods whose files are gone, after a deletion.
    void dropRelationsToMissing();

    Relation m_requires;
    Relation m_required_by;
    // A question about related mods is open: a second toggle does not stack
    // another box on it.
    bool m_related_question_open = false;
};
