#pragma once

#include "content/ContentParseTask.h"

class TexturePack;

// Reads one texture pack into its item; fails with "this is not a texture pack".
class LocalTexturePackParseTask : public ContentParseTask {
    Q_OBJECT
public:
    LocalTexturePackParseTask(int token, TexturePack& item) : ContentParseTask(token), m_item(&item) {}

protected:
    void executeTask() override;

private:
    TexturePack* m_item;
};
