/*
 * Checks a typed player name against the Minecraft services and, once it is available, asks them
 * to create the profile. An edit passes through nameEdited() to a single-shot timer, then
 * startCheck() and requestNameCheck(), and the reply arrives in checkFinished(), which sets the
 * name state. That state decides whether OK is enabled; OK leads to requestProfileCreation() and
 * then setupProfileFinished(), which closes the dialog or shows the error. One check and one
 * creation can run at a time, guarded by m_checking and m_creating. The name last sent is kept in
 * m_checkedName, so that a late reply is not taken for the text now in the field.
 */
#include "ui/dialogs/ProfileSetupDialog.h"

#include "core/Json.h"
#include "auth/AuthUrls.h"
#include "auth/MinecraftAccount.h"
#include "net/Environment.h"
#include "ui/GuiUtil.h"

#include <QAction>
#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QUrl>

namespace {

// The pattern has no anchors. The validator adds its own, and acceptable() wraps the pattern
// itself.
const QRegularExpression& nameExpression()
{
    static const QRegularExpression expression(QStringLiteral("[a-zA-Z0-9_]{3,16}"));
    return expression;
}

// The access token is read anew for each request, so a header set carries the token the account
// holds at that moment.
Net::RawHeaderProxy* apiHeaders(const MinecraftAccountPtr& account)
{
    return new Net::RawHeaderProxy({
        { "Content-Type", "application/json" },
        { "Accept", "application/json" },
        { "Authorization", QStringLiteral("Bearer %1").arg(account->accessToken()).toUtf8() },
    });
}

}  // namespace

ProfileSetupDialog::ProfileSetupDialog(MinecraftAccountPtr account, Services services, QWidget* parent)
    : QDialog(parent), m_services(services), m_account(std::move(account))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ProfileSetupDialog"));
    setWindowTitle(tr("Choose Minecraft name"));
    resize(615, 208);
    // Its wrapped text takes more lines as the window narrows.
    GuiUtil::followHeightForWidth(this);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* description = new QLabel(
        tr("You just need to take one more step to be able to play Minecraft on this account.\n\nChoose your name carefully:"), this);
    description->setObjectName(QStringLiteral("descriptionLabel"));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    description->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    grid->addWidget(description, 0, 0, 1, 2);

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setAccessibleName(tr("Profile name"));
    description->setBuddy(m_nameEdit);
    grid->addWidget(m_nameEdit, 2, 0);

    m_errorLabel = new QLabel(QStringLiteral("Errors go here"), this);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // Server replies are shown as they are, never as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    grid->addWidget(m_errorLabel, 3, 0);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_buttons, 4, 0, 1, 2);

    // The placeholder text is never meant to be seen; setNameState() and setupProfileFinished()
    // show the label once there is a real message.
    m_errorLabel->hide();
    m_availableIcon = QIcon::fromTheme(QStringLiteral("status-good"));
    m_pendingIcon = QIcon::fromTheme(QStringLiteral("status-yellow"));
    m_refusedIcon = QIcon::fromTheme(QStringLiteral("status-bad"));

    m_nameEdit->setValidator(new QRegularExpressionValidator(nameExpression(), m_nameEdit));
    m_nameEdit->setClearButtonEnabled(true);
    m_stateAction = m_nameEdit->addAction(m_pendingIcon, QLineEdit::LeadingPosition);

    // textEdited fires for the user's edits but not for setText(), so text set by code starts no
    // check.
    connect(m_nameEdit, &QLineEdit::textEdited, this, &ProfileSetupDialog::nameEdited);
    // Each acceptable edit restarts the timer. Edits at 0, 400 and 800 ms therefore lead to one
    // check, at about 1800 ms.
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(1000);
    connect(&m_checkTimer, &QTimer::timeout, this, &ProfileSetupDialog::startCheck);

    // This uses m_stateAction, m_buttons and m_errorLabel, so it has to come after all three are
    // created. It also leaves OK disabled from the start.
    setNameState(NameState::Unset, {});
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    // The button box slots are connected by object name, so the box must already exist and keep
    // the name "buttonBox".
    QMetaObject::connectSlotsByName(this);
    // The description can be selected by keyboard, so it would take the
    // first focus; typing goes to the name.
    m_nameEdit->setFocus();
}

ProfileSetupDialog::~ProfileSetupDialog()
{
    // Nothing of this dialog waits on the network once it is gone.
    for (const auto& request : { m_checkRequest, m_creationRequest }) {
        // A request is null if no check or creation was ever started.
        if (!request)
            continue;
        // Disconnecting comes before abort(), so that a finished signal raised by the abort cannot
        // call back into a dialog being destroyed.
        disconnect(request.get(), nullptr, this, nullptr);
        if (request->isRunning())
            request->abort();
    }
}

// The whole name has to match. Without the anchors "ab$cde" would pass, because "cde" alone fits
// the pattern; with them it fails, as does "ab", while "abc" passes.
bool ProfileSetupDialog::acceptable(const QString& name) const
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(nameExpression().pattern()));
    return whole.match(name).hasMatch();
}

// OK is enabled or disabled only here, and only Available enables it. An empty message hides the
// error label, so an earlier error disappears with the next state that has none.
void ProfileSetupDialog::setNameState(NameState state, const QString& message)
{
    m_nameState = state;
    switch (state) {
        case NameState::Unset:
        case NameState::Checking:
            m_stateAction->setIcon(m_pendingIcon);
            break;
        case NameState::Available:
            m_stateAction->setIcon(m_availableIcon);
            break;
        case NameState::Taken:
        case NameState::Failed:
            m_stateAction->setIcon(m_refusedIcon);
            break;
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(state == NameState::Available);
    if (message.isEmpty()) {
        m_errorLabel->hide();
    } else {
        m_errorLabel->setText(message);
        m_errorLabel->show();
    }
}

// The validator already keeps out wrong characters and a seventeenth one, so text that is typed
// but not acceptable is too short. That is why one message is enough.
void ProfileSetupDialog::nameEdited(const QString& name)
{
    if (acceptable(name)) {
        m_queuedName = name;
        setNameState(NameState::Checking, {});
        m_checkTimer.start();
        return;
    }
    // A name that no longer stands is not checked later either.
    m_checkTimer.stop();
    m_queuedName.clear();
    m_checkAfter = false;
    setNameState(NameState::Unset, tr("Name is too short - must be between 3 and 16 characters long."));
}

void ProfileSetupDialog::startCheck()
{
    // A check is still running, so this one is only noted; checkFinished() picks it up.
    if (m_checking) {
        m_checkAfter = true;
        return;
    }
    if (!m_queuedName.isEmpty())
        requestNameCheck(m_queuedName);
}

void ProfileSetupDialog::requestNameCheck(const QString& name)
{
    if (m_checking)
        return;
    // The reply is compared with this name and its messages quote it, so it must be set for each
    // request.
    m_checkedName = name;
    m_checking = true;
    auto [request, response] = Net::Request::makeByteArray(
        AuthUrls::minecraftApi(QStringLiteral("/minecraft/profile/name/%1/available").arg(name)));
    request->addHeaderProxy(apiHeaders(m_account));
    // The previous request is cut off before its pointer is replaced, so only the newest one can
    // reach checkFinished().
    if (m_checkRequest)
        disconnect(m_checkRequest.get(), nullptr, this, nullptr);
    m_checkRequest = request;
    connect(request.get(), &Task::finished, this, [this, response] { checkFinished(response); });
    request->setNetwork(m_services.net ? m_services.net->network() : nullptr);
    request->start();
}

void ProfileSetupDialog::checkFinished(QByteArray* response)
{
    // This is cleared first because requestNameCheck() returns at once while it is set.
    m_checking = false;
    const QString current = m_nameEdit->text();
    // If "Steve" was checked and the field now holds "Steven", the reply is dropped and "Steven"
    // is checked at once. Stopping the timer avoids a second check of the same name. If the new
    // text is not acceptable, the state set by nameEdited() stands.
    if (m_checkedName != current) {
        // The field moved on: this answer is about another name.
        m_checkAfter = false;
        if (acceptable(current)) {
            m_checkTimer.stop();
            setNameState(NameState::Checking, {});
            requestNameCheck(current);
        }
        return;
    }
    if (m_checkAfter) {
        m_checkAfter = false;
        // If the user typed on and then went back to the checked name, the queued name equals it
        // and the reply in hand is used without asking again.
        if (!m_queuedName.isEmpty() && m_queuedName != m_checkedName) {
            requestNameCheck(m_queuedName);
            return;
        }
    }

    if (m_checkRequest->error() != QNetworkReply::NoError) {
        setNameState(NameState::Failed, tr("Failed to check name availability."));
        return;
    }
    const auto document = parseJsonDocument(*response, QStringLiteral("Document"));
    if (!document) {
        setNameState(NameState::Failed, tr("Unhandled profile name status: %1").arg(document.error()));
        return;
    }
    const QJsonValue statusValue = document->object().value(QStringLiteral("status"));
    // A missing or non-text status becomes "INVALID", which falls through to the last branch and
    // is shown as an unhandled status.
    const QString status = statusValue.isString() ? statusValue.toString() : QStringLiteral("INVALID");
    if (status == QLatin1String("AVAILABLE"))
        setNameState(NameState::Available, {});
    else if (status == QLatin1String("DUPLICATE"))
        setNameState(NameState::Taken, tr("Minecraft profile with name %1 already exists.").arg(m_checkedName));
    else if (status == QLatin1String("NOT_ALLOWED"))
        setNameState(NameState::Taken, tr("The name %1 is not allowed.").arg(m_checkedName));
    else
        setNameState(NameState::Failed, tr("Unhandled profile name status: %1").arg(status));
}

void ProfileSetupDialog::requestProfileCreation(const QString& name)
{
    if (m_creating)
        return;
    // The name goes into the JSON without escaping, so it must fit nameExpression(): letters,
    // digits and underscores need none.
    const QByteArray body = QStringLiteral("{\"profileName\":\"%1\"}").arg(name).toUtf8();
    auto [request, response] = Net::Request::makeUpload(AuthUrls::minecraftApi(QStringLiteral("/minecraft/profile")), body);
    request->addHeaderProxy(apiHeaders(m_account));
    m_creationRequest = request;
    connect(request.get(), &Task::finished, this, [this, response] { setupProfileFinished(response); });
    request->setNetwork(m_services.net ? m_services.net->network() : nullptr);
    request->start();
    m_creating = true;
    // Cancel stays disabled while the creation runs. Only a failure enables it again, since
    // success closes the dialog.
    m_buttons->button(QDialogButtonBox::Cancel)->setEnabled(false);
}

// After a failure the dialog stays open and the name state is untouched, so OK can be used to try
// again.
void ProfileSetupDialog::setupProfileFinished(QByteArray* response)
{
    m_creating = false;
    if (m_creationRequest->error() == QNetworkReply::NoError) {
        accept();
        return;
    }
    QString error = tr("Network Error: %1\nHTTP Status: %2")
                        .arg(m_creationRequest->errorString())
                        .arg(m_creationRequest->replyStatusCode()) +
                    QLatin1Char('\n');
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*response, &parseError);
    // If parsing failed, the document is empty and so is this object; the lookups below then give
    // undefined values, and isString() is false.
    const QJsonObject object = document.object();
    const auto field = [&](const char* key) { return object.value(QLatin1String(key)); };
    // The short form needs all three fields as text. Otherwise the whole reply is shown, so that
    // nothing the server said is lost.
    if (parseError.error == QJsonParseError::NoError && field("path").isString() && field("error").isString() &&
        field("errorMessage").isString()) {
        error += QStringLiteral("Path: %1\nError: %2\nMessage: %3\n")
                     .arg(field("path").toString(), field("error").toString(), field("errorMessage").toString());
    } else {
        error += QStringLiteral("Failed to parse error from Mojang API: %1\nLog:\n%2\n")
                     .arg(parseError.errorString(), QString::fromUtf8(*response));
    }
    m_errorLabel->setText(tr("The server responded with the following error:") + QStringLiteral("\n\n") + error);
    m_errorLabel->show();
    qDebug() << QString::fromUtf8(*response);
    m_buttons->button(QDialogButtonBox::Cancel)->setEnabled(true);
}

// Both tests are needed: text set by code changes the field without passing through nameEdited(),
// so the state could still be Available for the earlier name.
void ProfileSetupDialog::on_buttonBox_accepted()
{
    // Only the name the field shows, and only once it was found available.
    if (m_nameState != NameState::Available || m_checkedName != m_nameEdit->text())
        return;
    requestProfileCreation(m_checkedName);
}

void ProfileSetupDialog::on_buttonBox_rejected()
{
    reject();
}
