#pragma once

#include <QFileInfo>

class ShaderPack;

// A shader pack is a zip or folder holding a "shaders" folder; only names are looked at.
namespace ShaderPackUtils {

bool process(ShaderPack& pack);
bool processZIP(ShaderPack& pack);
bool processFolder(ShaderPack& pack);
bool validate(const QFileInfo& file);

}  // namespace ShaderPackUtils
