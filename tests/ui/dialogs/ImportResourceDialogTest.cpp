/*
 * Tests the dialog that asks which instance a resource should be imported into, using two
 * instances created on disk. Setup runs once and the tests share its list, which works because
 * they only select and accept and leave the instances alone. Each test builds its own dialog,
 * selects a row by instance id and reads the outcome from result() and chosenInstanceId.
 */
#include "instances/InstanceFixtures.h"
#include "instances/InstanceList.h"
#include "ui/dialogs/ImportResourceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class ImportResourceDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    // Receives a plain pointer to m_global, so it is declared after it and destroyed before it.
    std::unique_ptr<InstanceList> m_list;
    TestServices m_services;
    std::unique_ptr<InstanceServices::Scoped> m_scope;

    QListView* view(ImportResourceDialog& dialog) { return dialog.findChild<QListView*>("instanceView"); }
    // Searches the view's model, so the index fits its selection model; an unknown id gives an
    // invalid index.
    QModelIndex indexOf(ImportResourceDialog& dialog, const QString& id)
    {
        QAbstractItemModel* model = view(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(InstanceList::InstanceIdRole).toString() == id)
                return model->index(row, 0);
        return {};
    }

private slots:
    void initTestCase()
    {
        // Redirects user settings into the temporary folder. It affects only QSettings objects
        // created afterwards, so it comes first.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("settings"));
        m_global = fixtures::makeGlobalSettings(m_dir.filePath("global.cfg"));
        fixtures::makeInstance(m_dir.filePath("instances"), "alpha", "Alpha");
        fixtures::makeInstance(m_dir.filePath("instances"), "beta", "Beta");
        m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ m_dir.filePath("instances") });
        // Set before loadList(), so that the load already works with the temporary path.
        m_list->setGroupFilePathForTests(m_dir.filePath("instgroups.json"));
        m_list->loadList();
        m_services.global = m_global.get();
        m_services.list = m_list.get();
        m_scope = std::make_unique<InstanceServices::Scoped>(&m_services);
    }

    void cleanupTestCase()
    {
        // The scope ends first, because its services still point to the list.
        m_scope.reset();
        m_list.reset();
    }

    void labels()
    {
        // The markup in the name must appear literally, which the plain text format below ensures;
        // as rich text it would turn bold.
        const QString path = "/tmp/packs/<b>shiny</b>.zip";
        ImportResourceDialog dialog(path, ModPlatform::ResourceType::ShaderPack, { &m_services });
        QCOMPARE(dialog.windowTitle(), QString("Choose instance to import to"));
        QCOMPARE(dialog.findChild<QLabel*>("label")->text(),
                 QString("Choose the instance you would like to import this shader pack to."));
        auto* file = dialog.findChild<QLabel*>("label_file_path");
        QCOMPARE(file->text(), "File: " + path);
        QCOMPARE(file->textFormat(), Qt::PlainText);
        QCOMPARE(view(dialog)->model()->rowCount(), 2);
    }

    // OK waits for an instance: pressed before, it neither closes nor chooses.
    void okWaitsForAnInstance()
    {
        ImportResourceDialog dialog("/x.jar", ModPlatform::ResourceType::Mod, { &m_services });
        dialog.show();
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // Rejected is also the initial result, so this shows that nothing was accepted; the
        // visibility check shows that the dialog did not close.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        view(dialog)->selectionModel()->select(indexOf(dialog, "beta"), QItemSelectionModel::ClearAndSelect);
        QVERIFY(ok->isEnabled());
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenInstanceId, QString("beta"));
    }

    void deselectingKeepsChoice()
    {
        ImportResourceDialog dialog("/x.jar", ModPlatform::ResourceType::Mod, { &m_services });
        QItemSelectionModel* selection = view(dialog)->selectionModel();
        selection->select(indexOf(dialog, "alpha"), QItemSelectionModel::ClearAndSelect);
        // With the selection cleared, OK must still deliver "alpha", the last instance chosen.
        selection->clearSelection();
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.chosenInstanceId, QString("alpha"));
    }

    void doubleClickAcceptsThatTile()
    {
        ImportResourceDialog dialog("/x.jar", ModPlatform::ResourceType::Mod, { &m_services });
        view(dialog)->selectionModel()->select(indexOf(dialog, "alpha"), QItemSelectionModel::ClearAndSelect);
        // Emitted directly, with "alpha" selected, so the activated tile has to win over the
        // selection.
        emit view(dialog)->doubleClicked(indexOf(dialog, "beta"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenInstanceId, QString("beta"));
    }
};

QTEST_MAIN(ImportResourceDialogTest)
#include "ImportResourceDialogTest.moc"
