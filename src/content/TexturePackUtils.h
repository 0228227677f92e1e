#pragma once

#include <QByteArray>
#include <QFileInfo>

class TexturePack;

// Reading texture packs of the game's versions before 1.6: pack.txt (the
// description) and pack.png, from a zip or a folder.
namespace TexturePackUtils {

enum class ProcessingLevel { Full = 0, BasicInfoOnly = 1 };

bool process(TexturePack& pack, ProcessingLevel level = ProcessingLevel::Full);
bool processZIP(TexturePack& pack, ProcessingLevel level = ProcessingLevel::Full);
bool processFolder(TexturePack& pack, ProcessingLevel level = ProcessingLevel::Full);
bool processPackTXT(TexturePack& pack, QByteArray&& rawData);
bool processPackPNG(TexturePack& pack, QByteArray&& rawData);

bool validate(const QFileInfo& file);

void loadPackImage(TexturePack* pack);

}  // namespace TexturePackUtils
