#pragma once

#include "tasks/Task.h"
#include "meta/NetMode.h"

#include <memory>

class NetJob;

namespace Meta {

class BaseEntity;

// Brings one metadata entity up to date: reads and checks the cached copy in
// the folder "meta" of the data folder, and downloads the file when the copy
// is missing, stale or unusable, or when forced. A downloaded file is parsed
// before the download cache accepts it.
class BaseEntityLoadTask : public Task {
    Q_OBJECT
public:
    BaseEntityLoadTask(BaseEntity* entity, Net::Mode mode, bool force);
    ~BaseEntityLoadTask() override;

    bool canAbort() const override;

    Net::Mode mode() const { return m_mode; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    friend class BaseEntity;
    friend class ParsingValidator;

    // The entity is going away; nothing may touch it from now on.
    void detachEntity();
    void download();

    // The entity, or null once it has gone.
    BaseEntity* entity() const { return m_entity ? *m_entity : nullptr; }

    std::shared_ptr<BaseEntity*> m_entity;
    Net::Mode m_mode = Net::Mode::Online;
    bool m_force = false;
    shared_qobject_ptr<NetJob> m_netJob;
    // Whether the download delivered a body that parsed into the entity.
    std::shared_ptr<bool> m_parsedRemote;
};

}  // namespace Meta
