/*
 * Takes an instance from the launch request to the end of the game as one asynchronous task. It
 * checks the component file and Java arguments, verifies the installed Fabric Loader against a
 * downloaded or saved list, settles account and mode, then starts a launch task. Most user
 * questions come back through onAnswer(), which stops the chain when the controller has ended or
 * its window is gone. The verified loader version is compared again before the launch task is
 * created and when that task is ready. The actual mode, which may differ from the requested one,
 * decides what session is built.
 */
#include "game/controller/LaunchController.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/Fabric12111Profile.h"
#include "game/controller/LaunchHistory.h"
#include "game/controller/LaunchPrompts.h"
#include "game/controller/LaunchServices.h"
#include "features/Redaction.h"
#include "launch/BaseProfiler.h"
#include "launch/Fabric12111.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "launch/PrintServers.h"
#include "launch/TextPrint.h"
#include "net/BodyLimit.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QDebug>
#include <QDir>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString loaderUnverified =
    QStringLiteral("Fabric Loader compatibility could not be verified for Minecraft %1.").arg(Fabric12111::gameVersion);
const QString loaderListNeeded =
    QStringLiteral("The Fabric loader list could not be downloaded and has never been downloaded before. It is needed "
                   "once online to verify Fabric Loader for Minecraft %1; after that, launching works offline too.")
        .arg(Fabric12111::gameVersion);
const QString profilerFailed = QStringLiteral("Profiler startup failed!");

// The pin check of the component file; a file that does not load as a
// component list is refused as such, naming the file and what is wrong.
QString componentFileRefusal(const QString& instanceRoot)
{
    // Two checks work together: this one gives the refusal, and tellDamagedFile() says whether the
    // file loads at all. For a file that loads, the refusal alone decides, and an empty one lets
    // the launch go on.
    const QString refusal = Fabric12111::validateComponentFile(instanceRoot);
    const QString path = instanceRoot + QStringLiteral("/vrk-pack.json");
    const QString problem = PackProfile::tellDamagedFile(path);
    if (problem.isEmpty())
        return refusal;
    const QString cannotRead = QStringLiteral("Cannot read instance components.");
    // A damaged file is refused even if the first check returned nothing: any text other than the
    // exact "Cannot read" sentence becomes "Invalid instance components.", followed by the path
    // and the problem on the next line.
    return (refusal == cannotRead ? cannotRead : QStringLiteral("Invalid instance components.")) + QLatin1Char('\n') +
           QDir::toNativeSeparators(path) + QStringLiteral(": ") + problem;
}

QString modeWord(LaunchMode mode)
{
    switch (mode) {
        case LaunchMode::Online:
            return QStringLiteral("online");
        case LaunchMode::Offline:
            return QStringLiteral("offline");
        case LaunchMode::Demo:
            return QStringLiteral("demo");
    }
    // Covers a value that matches no case, so that the function returns a word for any input.
    return QStringLiteral("online");
}

// The loader list address. Plain http is accepted only on a loopback host, so a
// configured address cannot make the check trust an unprotected answer.
QUrl loaderListUrl()
{
    QUrl url(BuildConfig.fabricMetaUrl);
    const bool loopback = url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
    // For example, https with any host passes, and http passes for localhost or 127.0.0.1. Plain
    // http to another host gives an empty URL, which requestLoaderList() turns into a failed
    // launch.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("https") && !(url.scheme() == QLatin1String("http") && loopback)))
        return {};
    QString path = url.path();
    // Trailing slashes are cut before the list path is appended, so a base path of "/v2/" gives
    // the same address as "/v2".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + Fabric12111::loaderListPath);
    return url;
}

// The last loader list the service answered, kept in the download cache so a
// launch without the network can still be verified. Empty without that cache.
QString savedLoaderListPath()
{
    HttpMetaCache* cache = Net::Environment::get()->metacache();
    const QString folder = cache ? cache->getBasePath(QStringLiteral("general")) : QString();
    if (folder.isEmpty())
        return {};
    // The game version is part of the file name, so lists for different versions do not replace
    // each other.
    return QDir(folder).filePath(QStringLiteral("fabric-loaders-%1.json").arg(Fabric12111::gameVersion));
}

QString hostOf(const QString& address)
{
    return QUrl(address).host();
}

}  // namespace

LaunchController::LaunchController() : Task(true) {}

LaunchController::~LaunchController() = default;

void LaunchController::setAccountToUse(MinecraftAccountPtr account)
{
    m_accountToUse = std::move(account);
}

// Wraps the continuation of a user question so that a late answer is harmless to an ended launch.
// The type_identity_t keeps the compiler from deducing Args from the argument; callers name them,
// as in onAnswer<bool>(...), and can pass a plain lambda.
template <class... Args>
std::function<void(Args...)> LaunchController::onAnswer(std::type_identity_t<std::function<void(Args...)>> next)
{
    const QPointer<QObject> window = m_parentWidget;
    // Kept apart from the pointer because a QPointer that was null from the start looks the same
    // as one cleared later. A launch without a window must go on, while one whose window closed is
    // cancelled.
    const bool hadWindow = window != nullptr;
    QPointer<LaunchController> self(this);
    return [self, window, hadWindow, next = std::move(next)](Args... args) {
        // Tested before anything else: a destroyed controller must not be touched, and one that
        // has already ended must not report a second end.
        if (!self || !self->isRunning())
            return;
        if (hadWindow && !window) {
            self->cancelForGoneWindow();
            return;
        }
        next(std::move(args)...);
    };
}

void LaunchController::cancelForGoneWindow()
{
    qDebug() << "The window of a launch question went away; the launch is cancelled";
    // The launch task is cut off first, so its own end cannot reach this controller after the
    // abort has been reported.
    stopLaunchTask();
    emitAborted();
}

void LaunchController::executeTask()
{
    if (!m_instance) {
        emitFailed(tr("No instance specified!"));
        return;
    }
    LaunchHistory::recordLaunch(m_instance->instanceRoot(), QStringLiteral("Requested"));
    // Connected before the first check that can fail on a real instance, so those failures reach
    // the history. The missing instance is handled earlier because recordFailure() reads
    // m_instance.
    connect(this, &Task::failed, this, &LaunchController::recordFailure);
    connect(this, &Task::succeeded, this, &LaunchController::recordSuccess);

    // startLaunchTask() repeats this check, since the file can change while the questions and the
    // download in between are pending.
    const QString componentError = componentFileRefusal(m_instance->instanceRoot());
    if (!componentError.isEmpty()) {
        failWithBox(componentError, QStringLiteral("Unsupported instance"));
        return;
    }

    const QString jvmArguments = m_instance->settings()->get("JvmArgs").toString();
    // The launch continues only from the answer: executeTask() may return long before the loader
    // list is requested.
    LaunchPrompts::get()->checkJvmArguments(m_parentWidget, jvmArguments, this, onAnswer<bool>([this](bool accepted) {
        if (!accepted) {
            emitFailed(tr("Invalid Java arguments specified. Please fix this first."));
            return;
        }
        requestLoaderList();
    }));
}

// Starts the download and returns; onLoaderListFinished() carries on. A missing address or network
// object ends the launch here, without trying the saved list.
void LaunchController::requestLoaderList()
{
    const QUrl url = loaderListUrl();
    QNetworkAccessManager* network = LaunchServices::get()->network();
    if (url.isEmpty() || !network) {
        qWarning() << "No usable address for the Fabric loader list:" << BuildConfig.fabricMetaUrl;
        failWithBox(loaderUnverified, QStringLiteral("Unsupported Fabric Loader"));
        return;
    }
    QNetworkRequest request(url);
    // A stalled transfer is aborted after this time. The reply then finishes with an error, which
    // leads to the saved list instead of an endless wait.
    request.setTransferTimeout(m_loaderListTimeout);
    QNetworkReply* reply = network->get(request);
    Net::boundReply(reply, { Net::BodyKind::Index, tr("The Fabric loader list") });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onLoaderListFinished(reply); });
}

// Decides whether the installed loader may be used. A request without error is judged by its own
// body, even if that yields no versions; the saved copy is consulted only when the request failed.
void LaunchController::onLoaderListFinished(QNetworkReply* reply)
{
    const QString installed = Fabric12111::readInstalledLoaderVersion(m_instance->instanceRoot());
    const QString saved = savedLoaderListPath();
    QSet<QString> compatible;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray body = reply->readAll();
        compatible = Fabric12111::parseCompatibleLoaderVersions(body);
        // Only a body with at least one compatible version replaces the saved copy, so an unusable
        // answer cannot overwrite a good list. A failed write is just logged, because this launch
        // uses the versions already parsed.
        if (!compatible.isEmpty() && !saved.isEmpty()) {
            if (auto written = FS::write(saved, body); !written)
                qWarning() << "Could not keep the Fabric loader list:" << written.error();
        }
    } else {
        const QString tooLarge = Net::replyTooLarge(reply);
        qWarning().noquote() << "Fabric loader list request failed:" << (tooLarge.isEmpty() ? reply->errorString() : tooLarge);
        // Without an answer the last good one decides.
        std::expected<QByteArray, QString> body = std::unexpected(QString());
        if (!saved.isEmpty())
            body = FS::read(saved);
        if (body) {
            compatible = Fabric12111::parseCompatibleLoaderVersions(*body);
            qInfo() << "Using the Fabric loader list kept from an earlier launch";
        }
        // Nothing usable is saved either, so the message asks for one online launch. A list that
        // merely lacks the installed version gets the "could not be verified" message further
        // down.
        if (compatible.isEmpty()) {
            reply->deleteLater();
            failWithBox(loaderListNeeded, QStringLiteral("Unsupported Fabric Loader"));
            return;
        }
    }
    // Deferred deletion, because this runs inside the reply's own finished() signal.
    reply->deleteLater();
    const bool verified = !compatible.isEmpty() && compatible.contains(installed);
    if (!verified) {
        failWithBox(loaderUnverified, QStringLiteral("Unsupported Fabric Loader"));
        return;
    }
    // Remembers exactly the version that passed. startLaunchTask() and readyForLaunch() refuse the
    // launch if they find another one.
    m_verifiedLoaderVersion = installed;
    signInAndLaunch();
}

void LaunchController::signInAndLaunch()
{
    chooseAccount([this] {
        // chooseAccount() also continues when no account was found. A requested demo can do
        // without one; the other modes end here.
        if (!m_accountToUse && m_requestedMode != LaunchMode::Demo) {
            emitFailed(tr("No profile selected. Add a local profile or sign in with Microsoft in Accounts."));
            return;
        }
        prepareAccount();
    });
}

// Builds the session for m_actualMode, which prepareAccount() or settleAccount() must have set
// before. Every path except demo dereferences m_accountToUse, so it must not be null there.
void LaunchController::launchWithAccount()
{
    if (m_actualMode == LaunchMode::Demo) {
        const auto onDemoAnswer = [this](bool playDemo) {
            if (!playDemo) {
                emitFailed(tr("No account selected for launch"));
                return;
            }
            askPlayerName(QStringLiteral("Player"), [this](std::optional<QString> name) {
                if (!name) {
                    emitFailed(tr("No account selected for launch"));
                    return;
                }
                m_session = std::make_shared<AuthSession>();
                m_session->makeDemo(*name, MinecraftAccount::uuidFromUsername(*name).toString(QUuid::Id128));
                m_session->status = LaunchMode::Demo;
                startLaunchTask();
            });
        };
        // A demo the user asked for goes straight to the player name. One reached another way,
        // such as an account that does not own the game, needs consent first.
        if (m_requestedMode == LaunchMode::Demo)
            onDemoAnswer(true);
        else
            askToPlayDemo(onDemoAnswer);
        return;
    }

    m_session = std::make_shared<AuthSession>();
    m_accountToUse->fillSession(m_session);
    // Set after fillSession(), so the mode decided by this controller is what the session ends up
    // with.
    m_session->status = m_actualMode;

    if (m_accountToUse->isOffline()) {
        startLaunchTask();
        return;
    }
    if (m_actualMode == LaunchMode::Online) {
        // An online account without a profile id has to create its profile first. The session is
        // then filled again, because the first fill happened before that profile existed.
        if (m_accountToUse->profileId().isEmpty()) {
            LaunchPrompts::get()->setupProfile(m_parentWidget, m_accountToUse, this, onAnswer<bool>([this](bool created) {
                if (!created) {
                    emitAborted();
                    return;
                }
                m_accountToUse->fillSession(m_session);
                m_session->status = m_actualMode;
                startLaunchTask();
            }));
            return;
        }
        startLaunchTask();
        return;
    }

    // A name set beforehand skips the question; otherwise the session's player name is only the
    // suggestion.
    if (!m_offlineName.isEmpty()) {
        launchOffline(m_offlineName);
        return;
    }
    askPlayerName(m_session->player_name, [this](std::optional<QString> name) {
        if (!name) {
            emitAborted();
            return;
        }
        launchOffline(*name);
    });
}

void LaunchController::launchOffline(const QString& name)
{
    m_session->makeOffline(name);
    m_session->status = LaunchMode::Offline;
    startLaunchTask();
}

// Picks the account and then runs the continuation, also when there is none, so the continuation
// has to test m_accountToUse itself. An account that is already set is kept unchanged.
void LaunchController::chooseAccount(std::function<void()> then)
{
    if (m_accountToUse) {
        then();
        return;
    }
    AccountList* accounts = LaunchServices::get()->accounts();
    if (!accounts) {
        then();
        return;
    }

    const QString id = m_instance->settings()->get("InstanceAccountId").toString();
    const int row = accounts->findAccountByProfileId(id);
    // The row counts only with a non-empty id. Without that test, an instance with no stored
    // account could match an entry whose profile id is empty; now it falls back to the default
    // account.
    m_accountToUse = (row != -1 && !id.isEmpty()) ? accounts->at(row) : accounts->defaultAccount();

    if (accounts->count() != 0) {
        selectAccountIfNeeded(accounts, std::move(then));
        return;
    }
    using Answer = LaunchPrompts::NoAccountsAnswer;
    LaunchPrompts::get()->askOpenAccountManager(m_parentWidget, this, onAnswer<Answer>([this, accounts, then](Answer answer) {
        // "No" goes on without an account, which signInAndLaunch() accepts only for a demo. Any
        // answer other than Yes or No goes through selectAccountIfNeeded(), which continues at
        // once if the list is still empty.
        if (answer == Answer::No) {
            then();
            return;
        }
        if (answer != Answer::Yes) {
            selectAccountIfNeeded(accounts, then);
            return;
        }
        LaunchServices::get()->showGlobalSettings(m_parentWidget, QStringLiteral("accounts"), this, onAnswer<>([this, accounts, then] {
            // Read again because the accounts page may have added an account or changed the
            // default while it was open.
            m_accountToUse = accounts->defaultAccount();
            selectAccountIfNeeded(accounts, then);
        }));
    }));
}

void LaunchController::selectAccountIfNeeded(AccountList* accounts, std::function<void()> then)
{
    // Asks only when there is a real choice to make: no account is set yet, but the list has some.
    if (m_accountToUse || accounts->count() == 0) {
        then();
        return;
    }
    LaunchPrompts::get()->selectAccount(
        m_parentWidget, tr("Which account would you like to use?"), 1, this,
        onAnswer<MinecraftAccountPtr, bool>([this, accounts, then](MinecraftAccountPtr selected, bool useAsDefault) {
            m_accountToUse = selected;
            // A dismissed selection can leave the account null; the stored default is then left
            // alone.
            if (useAsDefault && m_accountToUse)
                accounts->setDefaultAccount(m_accountToUse);
            then();
        }));
}

// Turns account and requested mode into the actual mode. The order matters: a demo request or
// missing account comes first, then offline accounts, then accounts without the game, and only
// owners reach the state check. A successful reauthentication comes back here.
void LaunchController::prepareAccount()
{
    if (!m_accountToUse || m_requestedMode == LaunchMode::Demo) {
        m_actualMode = LaunchMode::Demo;
        launchWithAccount();
        return;
    }
    if (m_accountToUse->isOffline()) {
        m_actualMode = LaunchMode::Offline;
        launchWithAccount();
        return;
    }
    if (!m_accountToUse->ownsMinecraft()) {
        m_actualMode = LaunchMode::Demo;
        launchWithAccount();
        return;
    }

    const AccountState state = m_accountToUse->accountState();
    // For example, an online launch with a Ready account refreshes only if shouldRefresh() says
    // so, and an offline launch with it does not refresh. Unchecked and Errored accounts are
    // refreshed in either mode.
    const bool refresh = (m_requestedMode == LaunchMode::Online && (state == AccountState::Offline || m_accountToUse->shouldRefresh())) ||
                         state == AccountState::Unchecked || state == AccountState::Errored;
    if (!refresh && state != AccountState::Working) {
        settleAccount(state);
        return;
    }
    // Held until it ends; the launch goes on from its end, in a later turn.
    m_accountTask = refresh ? m_accountToUse->refresh() : m_accountToUse->currentTask();
    // Cleared for each round, since this method can run again after a reauthentication and an old
    // abort must not count.
    m_accountTaskAborted = false;
    if (m_accountTask)
        connect(m_accountTask.get(), &Task::aborted, this, [this] { m_accountTaskAborted = true; });
    LaunchPrompts::get()->runTask(m_parentWidget, m_accountTask.get(), tr("Abort"), this, [this] { onAccountTaskEnded(); });
}

void LaunchController::onAccountTaskEnded()
{
    // The old task is disconnected and released before going on, because settleAccount() can lead
    // to another refresh that stores a new task in the same member.
    if (m_accountTask)
        disconnect(m_accountTask.get(), nullptr, this, nullptr);
    m_accountTask.reset();
    if (!isRunning())
        return;
    if (m_accountTaskAborted) {
        emitAborted();
        return;
    }
    settleAccount(m_accountToUse->accountState());
}

// Maps the state of the account to the next step: Ready launches in the requested mode, four
// failure states offer to sign in again, and the rest launch offline.
void LaunchController::settleAccount(AccountState state)
{
    QString reason;
    switch (state) {
        case AccountState::Ready:
            m_actualMode = m_requestedMode;
            launchWithAccount();
            return;
        case AccountState::Disabled:
            reason = tr("The launcher's client identification has changed");
            break;
        case AccountState::Errored:
            reason = tr("An error occurred while refreshing '%1'").arg(m_accountToUse->profileName());
            break;
        case AccountState::Expired:
            reason = tr("'%1' has expired and needs to be reauthenticated").arg(m_accountToUse->profileName());
            break;
        case AccountState::Gone:
            reason = tr("'%1' no longer exists on the servers").arg(m_accountToUse->profileName());
            break;
        default:
            // Reached by Offline, for example: an online request then continues in offline mode,
            // and askPlayerName() explains why.
            m_actualMode = LaunchMode::Offline;
            launchWithAccount();
            return;
    }
    offerReauthentication(m_accountToUse, reason, [this](bool again) {
        if (!again) {
            emitAborted();
            return;
        }
        // The replacement account has its own state and ownership, so the whole decision is made
        // again.
        prepareAccount();
    });
}

// Calls done(false) when the user declines, the account is not a Microsoft one, or the sign-in
// gives no account. It calls done(true) once the new account has been processed.
void LaunchController::offerReauthentication(MinecraftAccountPtr account, const QString& reason, std::function<void(bool)> done)
{
    LaunchPrompts::get()->askReauthenticate(m_parentWidget, reason, this, onAnswer<bool>([this, account, done](bool yes) {
        if (!yes || !account->isMSA()) {
            done(false);
            return;
        }
        AccountList* accounts = LaunchServices::get()->accounts();
        // Read before the old account is removed, so that the new one can take over its place as
        // default.
        const bool wasDefault = accounts && accounts->defaultAccount() == account;
        LaunchPrompts::get()->signInNewAccount(
            m_parentWidget, this, onAnswer<MinecraftAccountPtr>([this, account, wasDefault, done](MinecraftAccountPtr fresh) {
                if (!fresh) {
                    done(false);
                    return;
                }
                if (AccountList* accounts = LaunchServices::get()->accounts()) {
                    // The row is looked up now, not before the sign-in, because the list may have
                    // changed while that was open.
                    const int row = accounts->findAccountByProfileId(account->profileId());
                    if (row >= 0)
                        accounts->removeAccount(accounts->index(row, 0));
                    accounts->addAccount(fresh);
                    if (wasDefault)
                        accounts->setDefaultAccount(fresh);
                }
                if (m_accountToUse != account) {
                    done(true);
                    return;
                }
                // Without this reset chooseAccount() would return at once with the old account.
                // Now it picks again from the updated list.
                m_accountToUse.reset();
                chooseAccount([done] { done(true); });
            }));
    }));
}

void LaunchController::askToPlayDemo(std::function<void(bool)> then)
{
    QString text = m_accountToUse ? tr("This account does not own Minecraft.\nYou need to purchase the game first to play the full version.")
                                  : tr("No account was selected for launch.");
    text += tr("\n\nDo you want to play the demo?");
    LaunchPrompts::get()->askToPlayDemo(m_parentWidget, text, this, onAnswer<bool>(std::move(then)));
}

// Asks for a name in offline and demo mode only. In online mode the callback gets no name
// immediately, without a prompt.
void LaunchController::askPlayerName(const QString& defaultName, std::function<void(std::optional<QString>)> then)
{
    QString title = tr("Player name");
    QString message;
    if (m_actualMode == LaunchMode::Offline) {
        if (m_requestedMode == LaunchMode::Online) {
            const auto code = m_accountToUse ? m_accountToUse->accountData()->errorCode : QNetworkReply::NoError;
            // Separates failing servers from a missing connection. An HTTP 503, for instance,
            // arrives as ServiceUnavailableError and gives "Auth servers offline"; an unresolved
            // host, or no recorded error at all, falls to the default text.
            switch (code) {
                case QNetworkReply::ContentAccessDenied:
                case QNetworkReply::InternalServerError:
                case QNetworkReply::OperationNotImplementedError:
                case QNetworkReply::ServiceUnavailableError:
                case QNetworkReply::UnknownServerError:
                    title = tr("Auth servers offline");
                    message = tr("The Minecraft authentication servers are currently unavailable, launching in offline mode.\n\n");
                    break;
                default:
                    title = tr("No internet connection");
                    message = tr("You are not connected to the Internet, launching in offline mode.\n\n");
                    break;
            }
        }
        message += tr("Choose your offline mode player name");
    } else if (m_actualMode == LaunchMode::Demo) {
        message = tr("Choose your demo mode player name");
    } else {
        then(std::nullopt);
        return;
    }

    SettingsObject* settings = LaunchServices::get()->globalSettings();
    const QString last = settings ? settings->get("LastOfflinePlayerName").toString() : QString();
    // The last name entered wins over the caller's suggestion: with "Player" suggested and
    // "Builder7" stored, the prompt starts with "Builder7".
    const QString initial = last.isEmpty() ? defaultName : last;

    LaunchPrompts::get()->askPlayerName(m_parentWidget, title, message, initial, this,
                                        onAnswer<std::optional<QString>>([settings, then](std::optional<QString> name) {
                                            // Only a given name is stored, so cancelling keeps the
                                            // previous one for next time.
                                            if (name && settings)
                                                settings->set("LastOfflinePlayerName", *name);
                                            then(std::move(name));
                                        }));
}

// Last stage before the launch task runs. Everything read from disk is checked anew here, because
// questions, sign-in and download may have taken any amount of time.
void LaunchController::startLaunchTask()
{
    if (!m_instance->reloadSettings()) {
        const QString reason = tr("Couldn't load the instance profile.");
        LaunchPrompts::get()->showCritical(m_parentWidget, tr("Error!"), reason);
        emitFailed(reason);
        return;
    }
    const QString root = m_instance->instanceRoot();
    const QString componentError = componentFileRefusal(root);
    if (!componentError.isEmpty()) {
        failWithBox(componentError, QStringLiteral("Unsupported instance"));
        return;
    }
    // Compares the version on disk with the one that passed the list check. An instance edited in
    // the meantime is refused, not verified again.
    if (Fabric12111::readInstalledLoaderVersion(root) != m_verifiedLoaderVersion) {
        emitFailed(QStringLiteral("Fabric Loader changed after verification."));
        return;
    }

    m_launchTask = m_instance->createLaunchTask(m_session, m_targetToJoin);
    if (!m_launchTask) {
        emitFailed(tr("Couldn't instantiate a launcher."));
        return;
    }
    m_launchTask->setPromptWindow(m_parentWidget);

    LaunchServices* services = LaunchServices::get();
    // The console window is opened only if the launch did not come from an instance window
    // already.
    if (!services->isInstanceWindow(m_parentWidget) && m_instance->settings()->get("ShowConsole").toBool())
        services->showInstanceWindow(m_instance);

    // All connections are made before start(), so an early failure or ready signal is not lost.
    connect(m_launchTask, &LaunchTask::readyForLaunch, this, &LaunchController::readyForLaunch);
    connect(m_launchTask, &Task::succeeded, this, &LaunchController::onSucceeded);
    connect(m_launchTask, &Task::failed, this, &LaunchController::onFailed);
    connect(m_launchTask, &LaunchTask::requestProgress, this, &LaunchController::onProgressRequested);

    LaunchTask* task = m_launchTask;
    if (m_actualMode == LaunchMode::Online) {
        const QStringList hosts{ hostOf(BuildConfig.msaIdentityUrl), hostOf(BuildConfig.minecraftSessionUrl),
                                 hostOf(BuildConfig.minecraftTexturesUrl), hostOf(BuildConfig.minecraftApiUrl) };
        // Steps are prepended, so the last one added comes first: the launcher version is printed,
        // then the mode, then the servers. The server step exists only in online mode.
        task->prependStep(shared_qobject_ptr<LaunchStep>(new PrintServers(task, hosts)));
    }
    task->prependStep(shared_qobject_ptr<LaunchStep>(
        new TextPrint(task, QStringLiteral("Launched instance in ") + modeWord(m_actualMode) + QStringLiteral(" mode\n"),
                      MessageLevel::Launcher)));
    task->prependStep(shared_qobject_ptr<LaunchStep>(
        new TextPrint(task,
                      QStringLiteral("%1 version: %2 (%3)")
                              .arg(BuildConfig.displayName, BuildConfig.printableVersionString(), BuildConfig.buildPlatform) +
                          QStringLiteral("\n"),
                      MessageLevel::Launcher)));
    task->start();
}

void LaunchController::readyForLaunch()
{
    if (!m_launchTask)
        return;
    const QString current = m_instance->getPackProfile()->getComponentVersion(Fabric12111::loaderUid);
    // Checks the component list in memory, while startLaunchTask() checked the file. Either a
    // different loader version or any refusal from validateProfile() stops the launch before the
    // game starts.
    if (current != m_verifiedLoaderVersion || !Fabric12111::validateProfile(m_instance->getPackProfile()).isEmpty()) {
        stopLaunchTask();
        emitFailed(QStringLiteral("Instance changed after Fabric verification."));
        return;
    }

    // The launch task waits for proceed(), so the question may take its time.
    LaunchPrompts::get()->runLaunchSequence(m_parentWidget, LaunchServices::get()->accentColor(), this,
                                            onAnswer<bool>([this](bool accepted) {
                                                // The launch task may have ended while the question
                                                // was open, so it is tested again before use.
                                                if (!m_launchTask) {
                                                    emitAborted();
                                                    return;
                                                }
                                                if (!accepted) {
                                                    stopLaunchTask();
                                                    emitAborted();
                                                    return;
                                                }
                                                goOnAfterSequence();
                                            }));
}

// Needs a live launch task, which its caller has just checked. Without a profiler the task
// proceeds at once; with one, it waits until the profiler is ready and the user has answered.
void LaunchController::goOnAfterSequence()
{
    if (!m_profiler) {
        m_launchTask->proceed();
        return;
    }

    QString error;
    if (!m_profiler->check(&error)) {
        stopLaunchTask();
        // The window and the text are taken before emitFailed(), since whoever handles the failure
        // might delete this controller. Nothing after that call reads a member.
        QObject* window = m_parentWidget;
        const QString text = tr("Profiler check for %1 failed: %2").arg(m_profiler->name(), error);
        emitFailed(profilerFailed);
        LaunchPrompts::get()->showCritical(window, tr("Error!"), text);
        return;
    }

    BaseProfiler* profiler = m_profiler->createProfiler(m_instance, this);
    if (!profiler) {
        stopLaunchTask();
        emitFailed(profilerFailed);
        return;
    }
    connect(profiler, &BaseProfiler::readyToLaunch, this, [this](const QString& message) {
        LaunchPrompts::get()->waitForProfiler(
            m_parentWidget,
            // clang-format off
            tr("The game launch is delayed until you press the button. This is the right time to setup the profiler, as the profiler server is running now.\n\n%1").arg(message),
            // clang-format on
            this, onAnswer<bool>([this](bool disableNext) {
                if (disableNext)
                    m_instance->settings()->set("Profiler", QString());
                // The launch task can have ended while the user was setting up the profiler.
                if (m_launchTask)
                    m_launchTask->proceed();
            }));
    });
    connect(profiler, &BaseProfiler::abortLaunch, this, [this](const QString& message) {
        LaunchPrompts::get()->showProfilerFailed(message);
        // The message is shown in any case, but only a controller that is still running may report
        // the failure.
        if (!isRunning())
            return;
        stopLaunchTask();
        emitFailed(profilerFailed);
    });
    // Started last, after both signals are connected, so a profiler that answers immediately is
    // still heard.
    profiler->beginProfiling(m_launchTask);
}

// Detaches from the launch task and aborts it. The caller must then report an end itself, because
// none will arrive from the task any more.
void LaunchController::stopLaunchTask()
{
    if (!m_launchTask)
        return;
    // Its end after this belongs to no controller: the controller reports its own.
    disconnect(m_launchTask, nullptr, this, nullptr);
    m_launchTask->abort();
}

void LaunchController::onProgressRequested(Task* task)
{
    // The launch task is waiting for this call and goes on right away. The progress display is
    // given no context or callback, as nothing here depends on its end.
    if (m_launchTask)
        m_launchTask->proceed();
    LaunchPrompts::get()->runTask(m_parentWidget, task, tr("Abort"), nullptr, {});
}

void LaunchController::onSucceeded()
{
    emitSucceeded();
}

// Saves the log and history, offers recovery, and only then reports the failure. That report also
// triggers recordFailure(), which adds the general "Failed" entry.
void LaunchController::onFailed(QString reason)
{
    const QString root = m_instance->instanceRoot();
    const QString log = m_launchTask ? m_launchTask->getLogModel()->toPlainText() : QString();
    // The log passes two filters before it is written: censor() replaces the session's own values,
    // then redact() works on the result.
    LaunchHistory::writeFailureLogLater(root, Quorvale::Features::redact(censor(log)));
    // A download or a check before the game is no failed game: the
    // controller's own failure records it, with its reason.
    if (m_launchTask && m_launchTask->reachedTheGame())
        LaunchHistory::recordFailure(root, QStringLiteral("Game process failed"), censor(reason));
    // Showing the recovery may lead to this controller being destroyed, so it is tested before
    // emitFailed().
    QPointer<LaunchController> self(this);
    LaunchServices::get()->showLaunchRecovery(m_parentWidget, m_instance, reason);
    if (!self)
        return;
    emitFailed(reason);
}

// With a launch task present this returns false even when it can be aborted: it merely opens the
// question, and the kill follows later if the user agrees.
bool LaunchController::abort()
{
    if (!m_launchTask)
        return true;
    if (!m_launchTask->canAbort())
        return false;
    askToKill({});
    return false;
}

// Tells the callback whether the game is stopped: true if there was no launch task, false if it
// cannot be aborted, otherwise the outcome of the question. An empty callback is allowed.
void LaunchController::askToKill(std::function<void(bool)> answered)
{
    const auto tell = [answered](bool killed) {
        if (answered)
            answered(killed);
    };
    if (!m_launchTask) {
        tell(true);
        return;
    }
    if (!m_launchTask->canAbort()) {
        tell(false);
        return;
    }
    // A closed window only means "no": the game runs on.
    QPointer<LaunchController> self(this);
    // Does not go through onAnswer(), which would drop the answer of an ended controller. Here the
    // caller is still told, and gets false if the controller or launch task has gone.
    LaunchPrompts::get()->confirmKill(m_parentWidget, this, [self, tell](bool yes) {
        tell(yes && self && self->m_launchTask && self->m_launchTask->abort());
    });
}

void LaunchController::failWithBox(const QString& reason, const QString& title)
{
    // Copied first because emitFailed() may cause this object to be deleted; the box afterwards
    // uses only local values and the arguments.
    QObject* window = m_parentWidget;
    emitFailed(reason);
    LaunchPrompts::get()->showCritical(window, title, reason);
}

// Hides session values in text meant for history, logs or notifications. The launch task does it
// while there is one; before that the session is used, and without a session the text is returned
// unchanged.
QString LaunchController::censor(const QString& text) const
{
    if (m_launchTask)
        return m_launchTask->censorText(text);
    if (!m_session)
        return text;
    QString out = text;
    const auto hide = [&out](const QString& secret, const QString& marker) {
        // Blank values are skipped, since replacing an empty string would insert the marker
        // between all characters.
        if (!secret.trimmed().isEmpty())
            out.replace(secret, marker);
    };
    if (m_session->client_token != QLatin1String("-"))
        hide(m_session->client_token, QStringLiteral("<SESSION ID>"));
    // The value "0" is no token to hide: replacing it would put a marker in place of every zero,
    // so "8080" would become unreadable. The "-" above is left out for the same reason.
    if (m_session->access_token != QLatin1String("0"))
        hide(m_session->access_token, QStringLiteral("<ACCESS TOKEN>"));
    hide(m_session->uuid, QStringLiteral("<PROFILE ID>"));
    return out;
}

void LaunchController::recordFailure(const QString& reason)
{
    // Censored once, before both uses. The history gets the full text, while the notification is
    // cut to its maximum length.
    const QString shown = censor(reason);
    LaunchHistory::recordFailure(m_instance->instanceRoot(), QStringLiteral("Failed"), shown);
    LaunchServices::get()->notify(QStringLiteral("failures"), tr("Minecraft launch failed"), shown.left(LaunchHistory::maxNotificationLength));
}

// Runs through the connection made in executeTask(), so a normal exit completes the "Requested"
// entry written there with a second one.
void LaunchController::recordSuccess()
{
    LaunchHistory::recordLaunch(m_instance->instanceRoot(), QStringLiteral("Exited normally"));
}
