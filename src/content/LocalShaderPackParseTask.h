#pragma once

#include "content/ContentParseTask.h"

class ShaderPack;

// Checks one shader pack and marks its item; fails with "this is not a shader pack".
class LocalShaderPackParseTask : public ContentParseTask {
    Q_OBJECT
public:
    LocalShaderPackParseTask(int token, ShaderPack& item) : ContentParseTask(token), m_item(&item) {}

protected:
    void executeTask() override;

private:
    ShaderPack* m_item;
};
