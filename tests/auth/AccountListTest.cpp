/*
 * Exercises the account list as a Qt model, the accounts in it, and the file the list is saved to.
 * Tests of the model build accounts in memory and check rows, the default account and the texts
 * shown. Tests of the file set a path first, then load or change the list, and look at the folder
 * afterwards: contents, permission bits and leftover files. They share one temporary folder, which
 * init() empties before each test. The rule running through the file tests is that a list which
 * could not be loaded must never be overwritten by a later save.
 */
#include "auth/AccountList.h"
#include "auth/AuthFlow.h"

#include "auth/AuthEnvironment.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Draws a skin whose face, the 8 by 8 square at (8, 8), is red. The hat layer has its square at
// (40, 8); only its first 4 by 4 pixels are blue and the rest stays transparent, so a correct face
// shows both colours.
QByteArray skinPng()
{
    QImage skin(64, 64, QImage::Format_ARGB32);
    skin.fill(Qt::transparent);
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            skin.setPixelColor(x, y, QColor(255, 0, 0));
    // The hat layer covers the top-left quarter of the face.
    for (int y = 8; y < 12; ++y)
        for (int x = 40; x < 44; ++x)
            skin.setPixelColor(x, y, QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    skin.save(&buffer, "PNG");
    return png;
}

// Sets a profile id and name only. Tokens and ownership stay unset, which anyAccountIsValid() and
// shouldRefresh() build on.
MinecraftAccountPtr msaAccount(const QString& id, const QString& name)
{
    auto account = MinecraftAccount::createBlankMSA();
    account->accountData()->minecraftProfile.id = id;
    account->accountData()->minecraftProfile.name = name;
    return account;
}

// Returns empty bytes when the file cannot be opened, so a missing file and an empty one look
// alike; tests that care ask QFile::exists() too.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The destructor closes and flushes the file, so the bytes are on disk when this returns. A failed
// QVERIFY marks the test as failed but leaves only this helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The start of a list file, as a save cut short leaves it.
constexpr const char* kUnfinishedList = "{\"formatVersion\": 3, \"accounts\": [";

// Returns the permission bits without the file type, or 0 when stat fails, which can never equal
// the expected 0600.
mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

}  // namespace

class AccountListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Hidden files are included so that a leftover temporary file cannot reach the next test.
        // Subfolders are not touched.
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(path(name));
    }

    void lookups()
    {
        AccountList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.count(), 0);
        // Lookups on an empty list return null rather than fail.
        QVERIFY(!list.at(0));
        QVERIFY(!list.defaultAccount());

        auto a = msaAccount("aaaa", "Alex");
        auto b = msaAccount("bbbb", "Steve");
        auto c = MinecraftAccount::createOffline("Steve");
        list.addAccount(a);
        list.addAccount(b);
        list.addAccount(c);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.at(1), b);
        QVERIFY(!list.at(3));
        QVERIFY(!list.at(-1));
        QCOMPARE(list.findAccountByProfileId("bbbb"), 1);
        QCOMPARE(list.findAccountByProfileId("cccc"), -1);
        // Two accounts are named "Steve"; the one added first is returned. Names are compared with
        // their case.
        QCOMPARE(list.getAccountByProfileName("Steve"), b);
        QVERIFY(!list.getAccountByProfileName("steve"));
        QVERIFY(!list.getAccountByProfileName("Nobody"));
    }

    // An account with a known profile id takes over the row of the old one, and if the old one was
    // the default, the new one becomes it. Row 0 therefore holds "Alex2" and the count stays 2.
    void addReplacesBySameProfileId()
    {
        AccountList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto first = msaAccount("aaaa", "Alex");
        list.addAccount(first);
        list.addAccount(msaAccount("bbbb", "Steve"));
        list.setDefaultAccount(first);

        auto replacement = msaAccount("aaaa", "Alex2");
        list.addAccount(replacement);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(0), replacement);
        QCOMPARE(list.defaultAccount(), replacement);

        // The same object twice is refused.
        list.addAccount(replacement);
        QCOMPARE(list.count(), 2);
    }

    // Accounts that are not signed in all have an empty profile id. If empty ids counted as equal,
    // the second would replace the first.
    void addNeverMatchesEmptyProfileIds()
    {
        AccountList list;
        list.addAccount(MinecraftAccount::createBlankMSA());
        list.addAccount(MinecraftAccount::createBlankMSA());
        QCOMPARE(list.count(), 2);
    }

    // The check box of a row stands for the default account: checking a row moves the mark there,
    // and unchecking it leaves no default.
    void defaultAccountAndCheckState()
    {
        AccountList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto a = msaAccount("aaaa", "Alex");
        auto b = msaAccount("bbbb", "Steve");
        list.addAccount(a);
        list.addAccount(b);
        QSignalSpy defaultChanged(&list, &AccountList::defaultAccountChanged);

        list.setDefaultAccount(b);
        QCOMPARE(list.defaultAccount(), b);
        QCOMPARE(defaultChanged.count(), 1);
        QCOMPARE(list.data(list.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(list.data(list.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        QVERIFY(list.setData(list.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(list.defaultAccount(), a);
        QVERIFY(list.setData(list.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!list.defaultAccount());

        list.setDefaultAccount(b);
        // Removing the default account clears the default instead of leaving a pointer to an
        // account that is no longer listed.
        list.removeAccount(list.index(1, 0));
        QVERIFY(!list.defaultAccount());
        QCOMPARE(list.count(), 1);
    }

    void moveAccount()
    {
        AccountList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto a = msaAccount("aaaa", "A");
        auto b = msaAccount("bbbb", "B");
        auto c = msaAccount("cccc", "C");
        list.addAccount(a);
        list.addAccount(b);
        list.addAccount(c);
        // The second argument is an offset. From A B C, moving row 0 by +1 gives B A C; moving row
        // 2 by -1 then gives B C A.
        list.moveAccount(list.index(0, 0), 1);
        QCOMPARE(list.at(0), b);
        QCOMPARE(list.at(1), a);
        list.moveAccount(list.index(2, 0), -1);
        QCOMPARE(list.at(1), c);
        QCOMPARE(list.at(2), a);
        list.moveAccount(list.index(0, 0), -1);  // out of range: nothing
        QCOMPARE(list.at(0), b);
    }

    void columnsAndRoles()
    {
        AccountList list;
        auto msa = msaAccount("aaaa", "Alex");
        auto offline = MinecraftAccount::createOffline("Bob");
        list.addAccount(msa);
        list.addAccount(offline);
        QCOMPARE(list.data(list.index(1, 2)).toString(), QString("Unchecked"));
        // An offline login finishes inside start(), so the status column already reads "Ready" in
        // the checks below without waiting.
        offline->login()->start();
        QCOMPARE(list.columnCount(), 3);
        QCOMPARE(list.data(list.index(0, 0)).toString(), QString("Alex"));
        QCOMPARE(list.data(list.index(0, 1)).toString(), QString("MSA"));
        QCOMPARE(list.data(list.index(1, 1)).toString(), QString("Offline"));
        QCOMPARE(list.data(list.index(0, 2)).toString(), QString("Unchecked"));
        QCOMPARE(list.data(list.index(1, 2)).toString(), QString("Ready"));
        QCOMPARE(list.data(list.index(0, 0), Qt::SizeHintRole).toSize().height(), 30);
        // This role returns the account itself, and it must do so in each column, so a view can
        // ask whichever cell is selected.
        for (int column = 0; column < 3; ++column)
            QCOMPARE(list.data(list.index(0, column), 0x34B1CB48).value<MinecraftAccountPtr>(), msa);
        QCOMPARE(list.flags(list.index(0, 0)),
                 Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);

        // The data is changed directly in the account, and the model reads the name on each
        // request, so the placeholder appears at once.
        msa->accountData()->minecraftProfile.name.clear();
        QCOMPARE(list.data(list.index(0, 0)).toString(), QString("No Minecraft profile"));
    }

    void displayName_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Unchecked") << int(AccountState::Unchecked) << "Alex";
        QTest::newRow("Offline") << int(AccountState::Offline) << "Alex";
        QTest::newRow("Working") << int(AccountState::Working) << "Alex";
        QTest::newRow("Ready") << int(AccountState::Ready) << "Alex";
        // The warning sign marks the four states from here on; the four rows above keep the plain
        // name.
        QTest::newRow("Disabled") << int(AccountState::Disabled) << "⚠ Alex";
        QTest::newRow("Errored") << int(AccountState::Errored) << "⚠ Alex";
        QTest::newRow("Expired") << int(AccountState::Expired) << "⚠ Alex";
        QTest::newRow("Gone") << int(AccountState::Gone) << "⚠ Alex";
    }
    void displayName()
    {
        QFETCH(int, state);
        QFETCH(QString, expected);
        auto account = msaAccount("aaaa", "Alex");
        // The state is set directly, so no sign-in has to run to reach it.
        account->accountData()->accountState = AccountState(state);
        QCOMPARE(account->displayName(), expected);
    }

    void offlineAccount()
    {
        auto account = MinecraftAccount::createOffline("Player");
        QCOMPARE(account->accountType(), AccountType::Offline);
        QCOMPARE(account->accessToken(), QString("0"));
        // The expected id is a constant, so the id of an offline account must come out the same
        // for this name on every run.
        QCOMPARE(account->profileId(), QString("a01e3843e5213998958af459800e4d11"));
        QCOMPARE(account->profileName(), QString("Player"));
        QVERIFY(!account->shouldRefresh());
        QCOMPARE(account->internalId().size(), 32);

        // login() returns a task that is not started, yet the account already counts as active.
        // The spy is attached before start(), because an offline login succeeds within that call
        // and the signal would be missed.
        auto flow = account->login(false);
        QVERIFY(account->isActive());
        QSignalSpy succeeded(flow.get(), &Task::succeeded);
        flow->start();
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(account->accountState(), AccountState::Ready);
        QVERIFY(!account->isActive());
    }

    // Only the steps between 0 and 1 uses are logged and signalled. The count goes 1, 2, 1, 0, so
    // of four calls just the first and the last emit changed().
    void usableLogsUses()
    {
        auto account = msaAccount("aaaa", "Alex");
        QSignalSpy changed(account.get(), &MinecraftAccount::changed);
        QTest::ignoreMessage(QtInfoMsg, "Profile Alex is now in use.");
        account->incrementUses();
        QVERIFY(account->isInUse());
        account->incrementUses();
        account->decrementUses();
        QVERIFY(account->isInUse());
        QTest::ignoreMessage(QtInfoMsg, "Profile Alex is no longer in use.");
        account->decrementUses();
        QVERIFY(!account->isInUse());
        QCOMPARE(changed.count(), 2);
    }

    void faceFromSkin()
    {
        auto account = msaAccount("aaaa", "Alex");
        // With no skin data, and with data that is not an image, the result is a null picture.
        QVERIFY(account->getFace(24, 24).isNull());
        account->accountData()->minecraftProfile.skin.data = "not a png";
        QVERIFY(account->getFace(24, 24).isNull());
        account->accountData()->minecraftProfile.skin.data = skinPng();
        const QImage face = account->getFace(16, 16).toImage();
        QCOMPARE(face.size(), QSize(16, 16));
        // At 16 by 16 each skin pixel covers 2 by 2. Point (1, 1) falls on face pixel (0, 0),
        // under the blue part of the hat, and (14, 14) on pixel (7, 7), where the hat is
        // transparent.
        QCOMPARE(face.pixelColor(1, 1), QColor(0, 0, 255));    // hat over the face
        QCOMPARE(face.pixelColor(14, 14), QColor(255, 0, 0));  // face where the hat is clear
    }

    void shouldRefresh_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("expiresInSeconds");
        QTest::addColumn<bool>("expected");
        // A missing token asks for a refresh even with a day left on the clock.
        QTest::newRow("no token") << "" << 86400 << true;
        // A token that is still valid is refreshed ahead of time when it ends soon. The limit lies
        // between the 30 minutes here and the 2 hours below.
        QTest::newRow("expires in 30 minutes") << "t" << 1800 << true;
        QTest::newRow("expired") << "t" << -60 << true;
        QTest::newRow("expires in 2 hours") << "t" << 7200 << false;
    }
    void shouldRefresh()
    {
        QFETCH(QString, token);
        QFETCH(int, expiresInSeconds);
        QFETCH(bool, expected);
        auto account = msaAccount("aaaa", "Alex");
        account->accountData()->yggdrasilToken.token = token;
        account->accountData()->yggdrasilToken.notAfter = QDateTime::currentDateTimeUtc().addSecs(expiresInSeconds);
        QCOMPARE(account->shouldRefresh(), expected);
    }

    // The first list is filled inside its own block and gone before the second one loads, so
    // everything compared below must have come from the file.
    void roundTrip()
    {
        const QString file = path("accounts.json");
        {
            AccountList list;
            // The second argument turns on saving after each change. No saveList() call follows,
            // so the file exists only because adding accounts and setting the default wrote it.
            list.setListFilePath(file, true);
            auto msa = msaAccount("aaaa", "Alex");
            auto* data = msa->accountData();
            // The stored client id has to be the current one; otherwise the account would load as
            // Disabled, as otherClientIdLoadsDisabled() shows.
            data->msaClientID = AuthEnvironment::get()->msaClientId();
            data->msaToken.token = "msa-access";
            data->msaToken.refresh_token = "msa-refresh";
            data->msaToken.notAfter = QDateTime::fromSecsSinceEpoch(2000000000, Qt::UTC);
            data->userToken.token = "user-token";
            data->userToken.extra["uhs"] = "hash";
            data->xboxApiToken.token = "xsts";
            data->yggdrasilToken.token = "game";
            data->yggdrasilToken.notAfter = QDateTime::fromSecsSinceEpoch(2000000100, Qt::UTC);
            data->minecraftEntitlement.ownsMinecraft = true;
            data->minecraftProfile.skin.url = "http://textures/skin";
            data->minecraftProfile.skin.variant = "SLIM";
            data->minecraftProfile.skin.data = skinPng();
            Cape cape;
            cape.id = "cape1";
            cape.alias = "Migrator";
            cape.data = "PNGDATA";
            data->minecraftProfile.capes.insert(cape.id, cape);
            data->minecraftProfile.currentCape = "cape1";
            // Added only after its data is complete, so that the automatic save writes all of it.
            list.addAccount(msa);
            list.addAccount(MinecraftAccount::createOffline("Bob"));
            list.setDefaultAccount(msa);
        }
        // The file holds tokens, so only its owner may read or write it.
        QCOMPARE(fileMode(file), mode_t(0600));

        AccountList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setListFilePath(file, true);
        QVERIFY(list.loadList());
        QCOMPARE(list.count(), 2);
        auto msa = list.at(0);
        QCOMPARE(list.defaultAccount(), msa);
        const auto* data = msa->accountData();
        QCOMPARE(data->type, AccountType::MSA);
        QCOMPARE(data->msaToken.refresh_token, QString("msa-refresh"));
        QCOMPARE(data->msaToken.notAfter, QDateTime::fromSecsSinceEpoch(2000000000, Qt::UTC));
        QCOMPARE(data->userToken.extra.value("uhs").toString(), QString("hash"));
        QCOMPARE(data->yggdrasilToken.token, QString("game"));
        QVERIFY(data->minecraftEntitlement.ownsMinecraft);
        QCOMPARE(data->minecraftProfile.skin.variant, QString("SLIM"));
        QCOMPARE(data->minecraftProfile.skin.data, skinPng());
        QCOMPARE(data->minecraftProfile.capes.value("cape1").data, QByteArray("PNGDATA"));
        QCOMPARE(data->minecraftProfile.currentCape, QString("cape1"));
        // A loaded account starts Unchecked even though it has stored tokens.
        QCOMPARE(data->accountState, AccountState::Unchecked);
        QCOMPARE(list.at(1)->accountType(), AccountType::Offline);
        QCOMPARE(list.at(1)->profileName(), QString("Bob"));

        // Looks at the raw file as well, since the list could read back its own mistake without
        // noticing.
        const QJsonObject root = QJsonDocument::fromJson(readFile(file)).object();
        QCOMPARE(root["formatVersion"].toInt(), 3);
        QCOMPARE(root["accounts"].toArray().size(), 2);
    }

    // Tokens belong to the client id they were issued for. An account with another id is still
    // loaded, with its internal id from the file, but as Disabled.
    void otherClientIdLoadsDisabled()
    {
        const QString file = path("accounts.json");
        writeFile(file, R"({"formatVersion": 3, "accounts": [
            {"type": "MSA", "internalId": "00112233445566778899aabbccddeeff", "msaClientId": "someone-else",
             "profile": {"id": "aaaa", "name": "Alex"}}]})");
        AccountList list;
        list.setListFilePath(file, false);
        QVERIFY(list.loadList());
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0)->accountState(), AccountState::Disabled);
        QCOMPARE(list.at(0)->internalId(), QString("00112233445566778899aabbccddeeff"));
    }

    // Loading alone tightens the permissions; automatic saving is off here, so no save can have
    // done it.
    void looseModeIsTightened()
    {
        const QString file = path("accounts.json");
        writeFile(file, R"({"formatVersion": 3, "accounts": []})");
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        AccountList list;
        list.setListFilePath(file, false);
        QVERIFY(list.loadList());
        QCOMPARE(fileMode(file), mode_t(0600));
    }

    void otherFilesMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("version 2") << QByteArray(R"({"formatVersion": 2, "accounts": [{"type": "MSA"}]})");
        QTest::newRow("no version") << QByteArray(R"({"accounts": []})");
        QTest::newRow("corrupt") << QByteArray("{\"formatVersion\": 3, \"acc");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("accounts an object")
            << QByteArray(R"({"formatVersion": 3, "accounts": {"a": {"type": "Offline", "profile": {"id": "aaaa", "name": "Bob"}}}})");
        QTest::newRow("accounts a string") << QByteArray(R"({"formatVersion": 3, "accounts": "Bob"})");
        QTest::newRow("no accounts") << QByteArray(R"({"formatVersion": 3})");
        // One bad entry refuses the whole file: "Bob" before it is not loaded either, and the list
        // stays empty.
        QTest::newRow("an entry not an object")
            << QByteArray(R"({"formatVersion": 3, "accounts": [{"type": "Offline", "profile": {"id": "aaaa", "name": "Bob"}}, "Alex"]})");
    }
    void otherFilesMovedAside()
    {
        QFETCH(QByteArray, content);
        const QString file = path("accounts.json");
        writeFile(file, content);
        // The first backup name is taken on purpose, so the refused file has to go to the next
        // one, "accounts-old-1.json".
        writeFile(path("accounts-old.json"), "older");
        AccountList list;
        list.setListFilePath(file, true);
        QVERIFY(!list.loadList());
        QCOMPARE(list.count(), 0);
        QVERIFY(!QFile::exists(file));
        // Never onto an existing "accounts-old.json".
        QCOMPARE(readFile(path("accounts-old.json")), QByteArray("older"));
        QCOMPARE(readFile(path("accounts-old-1.json")), content);

        // With the refused file out of the way, saving works again and writes a new list to the
        // original path.
        list.addAccount(MinecraftAccount::createOffline("Bob"));
        QVERIFY(QFile::exists(file));
    }

    void oversizedFileIsRefusedAndKept()
    {
        const QString file = path("accounts.json");
        // 8 << 20 is 8388608 bytes, or 8 MiB; the file is one byte longer than that.
        const qint64 size = (qint64(8) << 20) + 1;
        {
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.write(kUnfinishedList) > 0);
            // resize() extends the file to the full length without writing all those bytes from
            // memory.
            QVERIFY(big.resize(size));
        }
        AccountList list;
        list.setListFilePath(file, true);
        QVERIFY(!list.loadList());
        QCOMPARE(list.count(), 0);
        list.addAccount(MinecraftAccount::createOffline("Bob"));
        // An oversized file stays where it is instead of being moved aside, so the list must
        // refuse to save, both here and in the automatic save of addAccount().
        QVERIFY(!list.saveList());
        QCOMPARE(QFileInfo(file).size(), size);
        QVERIFY(readFile(file).startsWith(kUnfinishedList));
        QVERIFY(!QFile::exists(path("accounts-old.json")));
    }

    // Only the save's own marked temporary file goes (it still holds tokens);
    // a person's copies and an older version's unmarked file stay.
    void staleSaveFilesAreRemoved()
    {
        const QString file = path("accounts.json");
        writeFile(file, R"({"formatVersion": 3, "accounts": []})");
        writeFile(path("accounts.json.quorvale-save-Ab12Cd34"), QByteArray(kUnfinishedList) + "{\"msa\": {\"refresh_token\": \"left");
        writeFile(path("accounts.json.saving.Ab12Cd"), "an older version's");
        writeFile(path("accounts.json.saving.xY9"), "not ours");
        writeFile(path("accounts.json.backup"), "the user's");
        writeFile(path("accounts.json.Backup"), "the user's");
        writeFile(path("other.json.quorvale-save-Ab12Cd34"), "not ours");
        AccountList list;
        list.setListFilePath(file, true);
        QVERIFY(list.loadList());
        QVERIFY(!QFile::exists(path("accounts.json.quorvale-save-Ab12Cd34")));
        const QStringList kept{ "accounts.json", "accounts.json.Backup", "accounts.json.backup",
                                "accounts.json.saving.Ab12Cd", "accounts.json.saving.xY9" };
        // Names are sorted with their case, which puts "Backup" before "backup" in the expected
        // list.
        QCOMPARE(QDir(m_dir.path()).entryList({ "accounts.json*" }, QDir::Files | QDir::Hidden, QDir::Name), kept);
        QVERIFY(QFile::exists(path("other.json.quorvale-save-Ab12Cd34")));

        // A save leaves only the file itself, private to its owner.
        list.addAccount(MinecraftAccount::createOffline("Bob"));
        // The save triggered by addAccount() must leave no temporary file behind, so the listing
        // is the same as before it.
        QCOMPARE(QDir(m_dir.path()).entryList({ "accounts.json*" }, QDir::Files | QDir::Hidden, QDir::Name), kept);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void unmovableFileIsNeverSavedOver()
    {
        if (::geteuid() == 0)
            QSKIP("Runs as root: a read-only folder does not stop root from renaming");
        // Uses a folder of its own, because the permission change would otherwise affect the one
        // shared by all tests.
        QTemporaryDir dir;
        const QString file = dir.filePath("accounts.json");
        writeFile(file, "corrupt");
        // Without write permission on the folder the file can be neither renamed nor replaced, so
        // moving it aside fails.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0500) == 0);
        AccountList list;
        list.setListFilePath(file, true);
        QVERIFY(!list.loadList());
        // This already attempts an automatic save, so both it and the explicit one below have to
        // leave the file alone.
        list.addAccount(MinecraftAccount::createOffline("Bob"));
        QVERIFY(!list.saveList());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        // Write permission was given back first, as the temporary folder could not be deleted
        // without it.
        QCOMPARE(readFile(file), QByteArray("corrupt"));
    }

    // A first start has no file yet, so loading succeeds with an empty list instead of reporting
    // an error.
    void missingFileIsAnEmptyList()
    {
        AccountList list;
        list.setListFilePath(path("accounts.json"), true);
        QVERIFY(list.loadList());
        QCOMPARE(list.count(), 0);
    }

    // Ownership of the game decides. An offline account does not count, nor does a signed-in one
    // until its entitlement says that it owns the game.
    void anyAccountIsValid()
    {
        AccountList list;
        list.addAccount(MinecraftAccount::createOffline("Bob"));
        QVERIFY(!list.anyAccountIsValid());
        auto msa = msaAccount("aaaa", "Alex");
        list.addAccount(msa);
        QVERIFY(!list.anyAccountIsValid());
        msa->accountData()->minecraftEntitlement.ownsMinecraft = true;
        QVERIFY(list.anyAccountIsValid());
    }
};

// Faces are handled as pixmaps, which need a GUI application object.
QTEST_MAIN(AccountListTest)
#include "AccountListTest.moc"
