#pragma once

#include <QAbstractListModel>
#include <QDir>
#include <QList>
#include <QString>

#include <memory>

class BaseInstance;
class Resource;

// The list model of one content folder of an instance: one row per file or
// folder in it. This holds the plain item list; scanning happens in update().
class ResourceFolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    // With createFolder the folder (and its parents) is made when missing.
    // useIndex turns on the folder's metadata index.
    ResourceFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                        QObject* parent = nullptr);
    ~ResourceFolderModel() override;

    virtual QString id() const { return QStringLiteral("resource"); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Reads the folder again; true when the rows were refreshed.
    virtual bool update();

    QDir dir() const { return m_folder; }
    BaseInstance* instance() const { return m_instance; }
    bool usesIndex() const { return m_useIndex; }

    qsizetype size() const { return m_items.size(); }
    // Null outside 0 .. size() - 1.
    Resource* at(qsizetype row) const;
    QList<Resource*> allResources() const;

signals:
    void updateFinished();

protected:
    virtual Resource* createResource(const QFileInfo& file);

    QDir m_folder;
    BaseInstance* m_instance = nullptr;
    bool m_useIndex = false;
    QList<std::shared_ptr<Resource>> m_items;
};
