#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <utility>

class DataPack;

// Reading data packs and resource packs: pack.mcmeta and pack.png, from a zip
// or a folder, into the pack's setters. Nothing here throws.
namespace DataPackUtils {

enum class ProcessingLevel { Full = 0, BasicInfoOnly = 1 };

bool process(DataPack* pack, ProcessingLevel level);
bool processZIP(DataPack* pack, ProcessingLevel level);
bool processFolder(DataPack* pack, ProcessingLevel level);
bool processMCMeta(DataPack* pack, QByteArray rawData);
bool processPackPNG(DataPack* pack, QByteArray rawData);

// A number N is (N, 0); an array is (element 0, element 1); anything else (0, 0).
std::pair<int, int> readFormatVersion(const QJsonValue& value);

// The description component as HTML. Text is escaped (the game shows it as it
// stands); only game colours, "#RRGGBB" and http(s) links become markup.
QString processComponent(const QJsonValue& value, bool strikethrough = false, bool underline = false);
QString processComponentObject(const QJsonObject& object, bool strikethrough = false, bool underline = false);
QString processComponentArray(const QJsonArray& array, bool strikethrough = false, bool underline = false);
QString componentStyle(const QJsonObject& object);

bool validate(const QFileInfo& file);
bool validateResourcePack(const QFileInfo& file);

void loadPackImage(DataPack* pack);

}  // namespace DataPackUtils
