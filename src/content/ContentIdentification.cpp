/*
 * Sorts a file into a content type by running the parsers' validators from a fixed table and
 * returning the type of the first that accepts it.
 */
#include "content/ContentIdentification.h"

#include "content/DataPackUtils.h"
#include "content/ModUtils.h"
#include "content/ShaderPackUtils.h"
#include "content/TexturePackUtils.h"
#include "content/WorldSaveUtils.h"

#include <QDebug>

ModPlatform::ResourceType identifyContentFile(const QFileInfo& file)
{
    using ModPlatform::ResourceType;
    if (!file.exists() || !file.isFile()) {
        qDebug() << "Can't find" << file.absolutePath();
        return ResourceType::Unknown;
    }
    struct Check {
        bool (*matches)(const QFileInfo&);
        ResourceType type;
        const char* text;
    };
    // Order decides for a file that several validators accept: one passing as both mod and
    // resource pack is reported as a mod. A new check placed too early can therefore change the
    // answer for files already recognised.
    static const Check checks[] = {
        {&ModUtils::validate, ResourceType::Mod, "is a mod"},
        {&DataPackUtils::validateResourcePack, ResourceType::ResourcePack, "is a resource pack"},
        {&TexturePackUtils::validate, ResourceType::TexturePack, "is a pre 1.6 texture pack"},
        {&WorldSaveUtils::validate, ResourceType::World, "is a world save"},
        {&ShaderPackUtils::validate, ResourceType::ShaderPack, "is a shader pack"},
    };
    for (const Check& check : checks) {
        if (check.matches(file)) {
            qDebug() << file.fileName() << check.text;
            return check.type;
        }
    }
    qDebug() << "Can't Identify" << file.fileName();
    return ResourceType::Unknown;
}
