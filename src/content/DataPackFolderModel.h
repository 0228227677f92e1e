/*
 * Declares a table model for data packs that supplies its own columns, cell values, headings and
 * status icons, and tells the base class through two protected hooks how an entry is made and
 * parsed.
 */
#pragma once

#include "content/DataPack.h"
#include "content/ResourceFolderModel.h"

// The model of an instance's data packs folder, with a "Pack Format" column.
class DataPackFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    DataPackFolderModel(const QString& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                        QObject* parent = nullptr);
    DataPackFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                        QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("datapacks"); }
    bool supportsImages() const override { return true; }

    // A column counted here needs a matching case in data() and headerData(), or views show it
    // blank.
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QList<DecorationIcon> statusIcons(int row) const override;

protected:
    Factory resourceFactory() const override;
    Task* createParseTask(Resource& item) override;
};
