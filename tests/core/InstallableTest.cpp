/*
 * Checks the one slot per type that Installable keeps: what get() returns while the slot is empty,
 * how Scoped puts back the earlier object, and how a destroyed object leaves it. Greeter can be
 * constructed and so has a fallback, while the abstract Portal gives null. The slot outlives a
 * test, so a test that fills it has to empty it again.
 */
#include "core/Installable.h"

#include <QTest>

#include <memory>

namespace {
class Greeter : public Installable<Greeter> {
public:
    virtual QString hello() const { return QStringLiteral("default"); }
};

class LoudGreeter : public Greeter {
public:
    QString hello() const override { return QStringLiteral("LOUD"); }
};

class Portal : public Installable<Portal> {
public:
    virtual int call() = 0;
};

class InstallableFakePortal : public Portal {
public:
    int call() override { return 7; }
};
}  // namespace

class InstallableTest : public QObject {
    Q_OBJECT

private slots:
    void defaultWithoutInstall()
    {
        QVERIFY(!Greeter::installed());
        QVERIFY(Greeter::get());
        QCOMPARE(Greeter::get()->hello(), QStringLiteral("default"));
        // The fallback is one lasting object, not a new one per call.
        QCOMPARE(Greeter::get(), Greeter::get());
        QVERIFY(!Portal::get());
    }

    void scopedRestoresWhatWasThere()
    {
        LoudGreeter outer;
        LoudGreeter inner;
        Greeter::install(&outer);
        {
            Greeter::Scoped scoped(&inner);
            QCOMPARE(Greeter::get(), &inner);
        }
        QCOMPARE(Greeter::get(), &outer);
        Greeter::install(nullptr);
        QVERIFY(!Greeter::installed());
        QCOMPARE(Greeter::get()->hello(), QStringLiteral("default"));
    }

    void destructionUninstalls()
    {
        auto portal = std::make_unique<InstallableFakePortal>();
        Portal::install(portal.get());
        QCOMPARE(Portal::get()->call(), 7);
        portal.reset();
        QVERIFY(!Portal::installed());

        // Destroying one that is not installed leaves the installed one alone.
        InstallableFakePortal installed;
        // Declared after installed, so it is destroyed first and the slot is restored while that
        // object still lives.
        Portal::Scoped scoped(&installed);
        { InstallableFakePortal other; }
        QCOMPARE(Portal::get(), &installed);
    }
};

QTEST_GUILESS_MAIN(InstallableTest)
#include "InstallableTest.moc"
