#include "auth/MinecraftAccount.h"

#include "auth/AuthEnvironment.h"
#include "auth/AuthFlow.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

MinecraftAccount::MinecraftAccount(QObject* parent) : QObject(parent)
{
    data.internalId = uuidToHexId(QUuid::createUuid());
}

MinecraftAccount::~MinecraftAccount()
{
    if (m_currentTask) {
        disconnect(m_currentTask.get(), nullptr, this, nullptr);
        if (m_currentTask->isRunning())
            m_currentTask->abort();
    }
}

MinecraftAccountPtr MinecraftAccount::createBlankMSA()
{
    MinecraftAccountPtr account(new MinecraftAccount());
    account->data.type = AccountType::MSA;
    return account;
}

MinecraftAccountPtr MinecraftAccount::createOffline(const QString& username)
{
    MinecraftAccountPtr account(new MinecraftAccount());
    account->data.type = AccountType::Offline;
    account->data.yggdrasilToken.token = QStringLiteral("0");
    account->data.yggdrasilToken.issueInstant = QDateTime::currentDateTimeUtc();
    account->data.minecraftEntitlement.ownsMinecraft = true;
    account->data.minecraftEntitlement.canPlayMinecraft = true;
    account->data.minecraftProfile.id = uuidToHexId(uuidFromUsername(username));
    account->data.minecraftProfile.name = username;
    return account;
}

MinecraftAccountPtr MinecraftAccount::loadFromJsonV3(const QJsonObject& json)
{
    MinecraftAccountPtr account(new MinecraftAccount());
    if (!account->data.resumeStateFromV3(json))
        return {};
    if (account->data.type == AccountType::MSA && !account->data.msaClientID.isEmpty() &&
        account->data.msaClientID != AuthEnvironment::get()->msaClientId())
        account->data.accountState = AccountState::Disabled;
    return account;
}

QUuid MinecraftAccount::uuidFromUsername(const QString& username)
{
    QByteArray digest =
        QCryptographicHash::hash(QByteArrayLiteral("OfflinePlayer:") + username.toUtf8(), QCryptographicHash::Md5);
    // A name-based (version 3) UUID, as the game derives offline player ids.
    digest[6] = char((digest[6] & 0x0f) | 0x30);
    digest[8] = char((digest[8] & 0x3f) | 0x80);
    return QUuid::fromRfc4122(digest);
}

QJsonObject MinecraftAccount::saveToJson() const
{
    return data.saveState();
}

shared_qobject_ptr<AuthFlow> MinecraftAccount::login(bool useDeviceCode)
{
    if (m_currentTask && m_currentTask->isRunning())
        return m_currentTask;
    auto flow = makeShared<AuthFlow>(&data, useDeviceCode ? AuthFlow::Action::DeviceCode : AuthFlow::Action::Login);
    startTask(flow);
    return flow;
}

Task::Ptr MinecraftAccount::refresh()
{
    if (m_currentTask && m_currentTask->isRunning())
        return m_currentTask;
    auto flow = makeShared<AuthFlow>(&data, AuthFlow::Action::Refresh);
    startTask(flow);
    return flow;
}

Task::Ptr MinecraftAccount::currentTask()
{
    return m_currentTask;
}

void MinecraftAccount::startTask(shared_qobject_ptr<AuthFlow> flow)
{
    if (m_currentTask)
        disconnect(m_currentTask.get(), nullptr, this, nullptr);
    m_currentTask = flow;
    m_stateBeforeTask = data.accountState;
    connect(flow.get(), &Task::started, this, [this] {
        data.accountState = AccountState::Working;
        emit changed();
    });
    connect(flow.get(), &Task::succeeded, this, &MinecraftAccount::authSucceeded);
    connect(flow.get(), &Task::failed, this, &MinecraftAccount::authFailed);
    connect(flow.get(), &Task::aborted, this, &MinecraftAccount::authAborted);
    connect(flow.get(), &AuthFlow::tokensChanged, this, &MinecraftAccount::changed);
    emit activityChanged(true);
}

bool MinecraftAccount::isActive() const
{
    return bool(m_currentTask);
}

void MinecraftAccount::authSucceeded()
{
    endTask();
}

void MinecraftAccount::authFailed(QString)
{
    endTask();
}

void MinecraftAccount::authAborted()
{
    data.accountState = m_stateBeforeTask;
    endTask();
}

void MinecraftAccount::endTask()
{
    if (m_currentTask)
        disconnect(m_currentTask.get(), nullptr, this, nullptr);
    m_currentTask.reset();
    emit changed();
    emit activityChanged(false);
}

QString MinecraftAccount::displayName() const
{
    switch (data.accountState) {
        case AccountState::Disabled:
        case AccountState::Errored:
        case AccountState::Expired:
        case AccountState::Gone:
            return tr("⚠ %1").arg(profileName());
        default:
            return profileName();
    }
}

QPixmap MinecraftAccount::getFace(int width, int height) const
{
    QImage skin;
    if (data.minecraftProfile.skin.data.isEmpty() || !skin.loadFromData(data.minecraftProfile.skin.data, "PNG"))
        return {};
    if (skin.width() < 48 || skin.height() < 16)
        return {};
    QImage face(8, 8, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.drawImage(QPoint(0, 0), skin.copy(8, 8, 8, 8));
    painter.drawImage(QPoint(0, 0), skin.copy(40, 8, 8, 8));
    painter.end();
    return QPixmap::fromImage(face.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

bool MinecraftAccount::shouldRefresh() const
{
    // A refused refresh token is not sent again; the user signs in anew.
    if (data.type == AccountType::Offline || data.refreshRefused)
        return false;
    return data.yggdrasilToken.expiresWithin(60 * 60);
}

void MinecraftAccount::fillSession(AuthSessionPtr session)
{
    if (!session)
        return;
    session->client_token = data.internalId;
    session->access_token = data.accessToken();
    session->player_name = data.minecraftProfile.name;
    session->uuid = data.profileId();
    session->user_type = data.userType();
    session->session = AuthSession::sessionText(session->access_token, session->uuid);
}
