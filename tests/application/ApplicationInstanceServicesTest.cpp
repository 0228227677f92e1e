#include "application/ApplicationInstanceServices.h"

#include <QTest>

class ApplicationInstanceServicesTest : public QObject {
    Q_OBJECT

private slots:
    // The lower layers reach the program's boxes while the services live, and
    // fall back to their closed-box answers once they are gone.
    void putsTheBoxesInPlaceForItsLifetime()
    {
        QVERIFY(!ContentPrompts::installed());
        QVERIFY(!InstancePrompts::installed());
        {
            ApplicationInstanceServices services({});
            QVERIFY(dynamic_cast<ContentPromptBoxes*>(ContentPrompts::installed()));
            QVERIFY(dynamic_cast<InstancePromptBoxes*>(InstancePrompts::installed()));
            QVERIFY(dynamic_cast<ShortcutBoxes*>(ShortcutServices::installed()));
        }
        QVERIFY(!ContentPrompts::installed());
        QVERIFY(!InstancePrompts::installed());
        QVERIFY(!ShortcutServices::installed());
        bool confirmed = true;
        QObject context;
        ContentPrompts::get()->confirmToggleWhileRunning(&context, [&](bool yes) { confirmed = yes; });
        QVERIFY(!confirmed);
    }
};

QTEST_MAIN(ApplicationInstanceServicesTest)
#include "ApplicationInstanceServicesTest.moc"
