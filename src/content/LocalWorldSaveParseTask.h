#pragma once

#include "content/ContentParseTask.h"

class WorldSave;

// Checks one world save and marks its item; fails with "this is not a world".
class LocalWorldSaveParseTask : public ContentParseTask {
    Q_OBJECT
public:
    LocalWorldSaveParseTask(int token, WorldSave& item) : ContentParseTask(token), m_item(&item) {}

protected:
    void executeTask() override;

private:
    WorldSave* m_item;
};
