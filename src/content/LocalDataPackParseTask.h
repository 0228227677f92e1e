#pragma once

#include "tasks/Task.h"

class DataPack;

// Reads one data pack or resource pack into its item; fails with "process failed".
class LocalDataPackParseTask : public Task {
    Q_OBJECT
public:
    LocalDataPackParseTask(int token, DataPack& pack);
    int token() const { return m_token; }

protected:
    void executeTask() override;

private:
    int m_token;
    DataPack* m_pack;
};
