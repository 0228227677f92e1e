// A stand-alone copy of the sign-in services fake, for pointing a real program
// run at it by hand:
//
//   quorvale-fake-auth [--client-id ID] [--xerr CODE] [--no-profile] [--not-owned]
//
// It prints the QUORVALELAUNCHER_URL_<NAME>=<address> lines to export, then
// "REFRESH_TOKEN=<token>" (a refresh token it accepts once, for seeding an
// accounts file), and serves until it is ended. Each request is listed on stderr.
#include "FakeAuthServices.h"

#include "buildconfig/BuildConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "client-id", "Client id the identity service accepts (default: this build's).", "id" });
    parser.addOption({ "xerr", "Answer the first XSTS request with this XErr code.", "code" });
    parser.addOption({ "no-profile", "The account has no game profile yet." });
    parser.addOption({ "not-owned", "The account does not own the game." });
    parser.process(app);

    FakeAuthServices fake;
    fake.clientId = parser.isSet("client-id") ? parser.value("client-id") : BuildConfig.msaClientId;
    fake.hasProfile = !parser.isSet("no-profile");
    fake.ownsMinecraft = !parser.isSet("not-owned");
    if (parser.isSet("xerr")) {
        fake.setXErr(parser.value("xerr").toLongLong());
        fake.script(FakeAuthServices::Endpoint::Xsts, { FakeAuthServices::Outcome::XErr });
    }
    if (!fake.listen()) {
        QTextStream(stderr) << "Could not listen on 127.0.0.1\n";
        return 1;
    }
    QObject::connect(&fake.server(), &TestHttpServer::requestReceived, &app, [](const TestHttpServer::Request& request) {
        const qsizetype query = request.path.indexOf('?');
        QTextStream(stderr) << request.method << ' ' << (query < 0 ? request.path : request.path.left(query)) << '\n';
    });

    QTextStream out(stdout);
    const auto env = fake.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out << "QUORVALELAUNCHER_URL_" << it.key() << '=' << it.value() << '\n';
    out << "REFRESH_TOKEN=" << fake.issueRefreshToken() << '\n';
    out.flush();
    return app.exec();
}
