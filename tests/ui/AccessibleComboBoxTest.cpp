#include "ui/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <memory>

class AccessibleComboBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QAccessible::installFactory(accessibleComboBoxFactory);
        QAccessible::setActive(true);
    }

    // A named list keeps its name whatever it shows, also when the name came
    // after its first reading; the shown choice is its value. A list without
    // a name reads by its text, and editable ones keep Qt's own reading.
    void nameAndValue_data()
    {
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("served");
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << "Cape" << false << true << "Cape";
        QTest::newRow("unnamed") << "" << false << true << "No Cape";
        QTest::newRow("editable") << "Cape" << true << false << "No Cape";
    }
    void nameAndValue()
    {
        QFETCH(QString, accessibleName);
        QFETCH(bool, editable);
        QFETCH(bool, served);
        QFETCH(QString, name);
        auto combo = std::make_unique<QComboBox>();
        combo->setEditable(editable);
        combo->addItems({ "No Cape", "Migrator" });
        combo->setAccessibleName(accessibleName);
        combo->show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo.get());
        QVERIFY(face);
        QCOMPARE(bool(dynamic_cast<AccessibleComboBox*>(face)), served);
        QCOMPARE(face->role(), QAccessible::ComboBox);
        QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(face->text(QAccessible::Value), QString("No Cape"));
        combo->setCurrentIndex(1);
        if (!accessibleName.isEmpty() && served)
            QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(face->text(QAccessible::Value), QString("Migrator"));
    }

    // An empty list without a name reads by its label, as Qt's own reading does.
    void emptyUnnamedListReadsItsLabel()
    {
        QWidget window;
        auto* label = new QLabel("&Folder", &window);
        auto* combo = new QComboBox(&window);
        label->setBuddy(combo);
        window.show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo);
        QVERIFY(dynamic_cast<AccessibleComboBox*>(face));
        QCOMPARE(face->text(QAccessible::Name), QString("Folder"));
    }

    // Its action opens the list once the tool's call has returned.
    void showMenuOpensTheList()
    {
        auto combo = std::make_unique<QComboBox>();
        combo->addItems({ "No Cape", "Migrator" });
        combo->setAccessibleName("Cape");
        combo->show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo.get());
        QVERIFY(face->actionInterface());
        QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        QCOMPARE(face->childCount(), 1);
        QCOMPARE(face->child(0)->object(), combo->view());
        face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(!combo->view()->isVisible());
        QTRY_VERIFY(combo->view()->isVisible());
        QVERIFY(face->state().expanded);
        combo->hidePopup();
    }
};

QTEST_MAIN(AccessibleComboBoxTest)
#include "AccessibleComboBoxTest.moc"
