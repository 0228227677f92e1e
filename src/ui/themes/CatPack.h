#pragma once

#include <QDate>
#include <QFileInfo>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>
#include <memory>

// Decides which background cat picture is shown on a given day.
class CatPack {
public:
    virtual ~CatPack();
    virtual QString id() = 0;
    virtual QString name() = 0;
    // The picture for today: a resource path, an absolute file path or empty.
    virtual QString path() = 0;
};

// A built-in pack with seasonal pictures.
class BasicCatPack : public CatPack {
public:
    explicit BasicCatPack(const QString& id);
    BasicCatPack(const QString& id, const QString& name);
    QString id() override;
    QString name() override;
    QString path() override;
    // The picture for the given day.
    QString path(QDate today) const;

protected:
    QString m_id;
    QString m_name;
};

// One picture file of the cat-packs folder.
class FileCatPack : public BasicCatPack {
public:
    explicit FileCatPack(const QFileInfo& file);
    QString path() override;

private:
    QString m_path;
};

// A folder described by catpack.json, with dated variants.
class JsonCatPack : public BasicCatPack {
public:
    struct PartialDate {
        int month = 1;
        int day = 1;
    };
    struct Variant {
        QString path;
        PartialDate startTime;
        PartialDate endTime;
    };

    static std::expected<std::unique_ptr<JsonCatPack>, QString> fromManifest(const QFileInfo& manifest);

    QString path() override;
    QString path(QDate now) const;

private:
    JsonCatPack(const QString& id, const QString& folder);

    QString m_folder;
    QString m_defaultPath;
    QList<Variant> m_variants;
};

JsonCatPack::PartialDate partialDateFromJson(const QJsonObject& date);
