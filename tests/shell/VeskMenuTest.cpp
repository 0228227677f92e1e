/*
 * Checks the menu's window flags and how it opens: at once when reduced motion is set, otherwise
 * with an opacity fade. The choice travels through QSettings, which is first pointed at a
 * temporary directory so the user's own settings stay untouched.
 */
#include "shell/VeskMenu.h"

#include <QPropertyAnimation>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class VeskMenuTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path()); }

    void window()
    {
        VeskMenu menu("Tools");
        QCOMPARE(menu.title(), QString("Tools"));
        QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void opening_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("reduced motion") << true;
        QTest::newRow("fade") << false;
    }
    void opening()
    {
        QFETCH(bool, reduced);
        // Stored before the menu is created and opened, so the popup finds the value of this row.
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", reduced);
        VeskMenu menu;
        menu.addAction("One");
        menu.popup(QPoint(10, 10));
        QVERIFY(menu.isVisible());
        auto* fade = menu.findChild<QPropertyAnimation*>();
        if (reduced) {
            QVERIFY(!fade);
            QCOMPARE(menu.windowOpacity(), 1.0);
        } else {
            QVERIFY(fade);
            QCOMPARE(fade->propertyName(), QByteArray("windowOpacity"));
            QCOMPARE(fade->duration(), 160);
            QCOMPARE(fade->endValue().toDouble(), 1.0);
            // The animation is a child of the menu and disappears once it has ended, so its
            // absence marks the end of the fade.
            QTRY_VERIFY(!menu.findChild<QPropertyAnimation*>());
            QCOMPARE(menu.windowOpacity(), 1.0);
        }
        menu.hide();
    }
};

QTEST_MAIN(VeskMenuTest)
#include "VeskMenuTest.moc"
