/*
 * Checks the review box and the provider question through their child widgets, which are looked up
 * by object name, so renaming a widget breaks these tests at run time and not when compiling. A
 * slot whose name ends in _data fills a table, and Qt Test runs the slot of the same base name
 * once per row. Each test builds its own dialogs on the stack, so only the system clipboard
 * outlives a case. No dialog is run modally: the answers come from clicks, direct slot calls or
 * sent keys.
 */
#include "ui/dialogs/ChooseProviderDialog.h"
#include "ui/dialogs/ReviewMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

// The review box the content library and the update dialog confirm with, and
// the platform question of the update check.
class ReviewBoxesTest : public QObject {
    Q_OBJECT

    static QTreeWidgetItem* root(ReviewMessageBox& box) { return box.findChild<QTreeWidget*>("modTreeWidget")->topLevelItem(0); }
    // Takes column 0 of the direct children in tree order, so comparing with a list checks order
    // and count as well as the texts. Grandchildren are left out.
    static QStringList childTexts(QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

private slots:
    void emptyBoxShowsOnlyTheRoot()
    {
        ReviewMessageBox box(nullptr, "t", "");
        QCOMPARE(root(box)->text(0), QStringLiteral("Resources"));
        QCOMPARE(root(box)->checkState(0), Qt::Checked);
        // isHidden tells whether the button itself was hidden. isVisible would be false for every
        // child here, since the box is never shown.
        QVERIFY(box.findChild<QPushButton*>("toggleDepsButton")->isHidden());
        QVERIFY(box.uncheckedNames().isEmpty());
        QCOMPARE(box.windowTitle(), QStringLiteral("Quorvale / Review installation"));
        box.setKindTexts("mods");
        QCOMPARE(box.windowTitle(), QStringLiteral("Confirm mods selection"));
        QCOMPARE(box.findChild<QLabel*>("explainLabel")->text(), QStringLiteral("You're about to download the following mods:"));
    }

    void rowsShowTheirDetails_data()
    {
        QTest::addColumn<QStringList>("requiredBy");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<bool>("toggleShown");
        QTest::newRow("chosen directly") << QStringList() << QStringList{ "Filename: a.jar", "Provider: modrinth", "Version Type: Beta" }
                                         << false;
        // A single requirer is written into the line itself. From two on, the line is a bare
        // heading and the names become its children.
        QTest::newRow("one requirer") << QStringList{ "B" }
                                      << QStringList{ "Filename: a.jar", "Provider: modrinth", "Required by: B", "Version Type: Beta" }
                                      << true;
        QTest::newRow("three requirers") << QStringList{ "B", "C", "D" }
                                         << QStringList{ "Filename: a.jar", "Provider: modrinth", "Required by:", "Version Type: Beta" }
                                         << true;
    }

    void rowsShowTheirDetails()
    {
        QFETCH(QStringList, requiredBy);
        QFETCH(QStringList, details);
        QFETCH(bool, toggleShown);
        ReviewMessageBox box(nullptr, "t", "");
        // The name carries markup and must come back from the tree unchanged. The last value is
        // the row's starting check state.
        box.addResourceRow({ "<b>A</b>", "a.jar", "modrinth", requiredBy, "Beta", true });
        auto* row = root(box)->child(0);
        QCOMPARE(row->text(0), QStringLiteral("<b>A</b>"));
        QCOMPARE(childTexts(row), details);
        QCOMPARE(!box.findChild<QPushButton*>("toggleDepsButton")->isHidden(), toggleShown);
        // Index 2 is the "Required by:" line, after the file name and the provider.
        if (requiredBy.size() > 1)
            QCOMPARE(childTexts(row->child(2)), requiredBy);
    }

    void uncheckedRowsAreReportedAndToggleRestores()
    {
        ReviewMessageBox box(nullptr, "t", "");
        box.addResourceRow({ "A", "a.jar", "modrinth", {}, "Release", true });
        box.addResourceRow({ "L", "l.jar", "modrinth", { "A" }, "Release", true });
        box.addResourceRow({ "M", "m.jar", "curseforge", { "A" }, "Release", false });
        QCOMPARE(root(box)->child(2)->toolTip(0), QStringLiteral("Mod was disabled as it may be already installed."));
        QCOMPARE(box.uncheckedNames(), QStringList{ "M" });
        // L and M have a requirer and A has none, so the toggle leaves A checked. M was unchecked
        // from the start and stays so.
        box.on_toggleDepsButton_clicked();
        QCOMPARE(box.uncheckedNames(), (QStringList{ "L", "M" }));
        // The second toggle checks every dependency, M included; it does not bring back the state
        // M was added with.
        box.on_toggleDepsButton_clicked();
        QVERIFY(box.uncheckedNames().isEmpty());
        // Unchecking the root spreads to all rows, whether or not they have a requirer.
        root(box)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(box.uncheckedNames(), (QStringList{ "A", "L", "M" }));
    }

    void copyTakesTheBareValue()
    {
        ReviewMessageBox box(nullptr, "t", "");
        box.addResourceRow({ "A", "a.jar", "modrinth", {}, "Release", true });
        auto* tree = box.findChild<QTreeWidget*>("modTreeWidget");
        box.show();
        box.activateWindow();
        // The copy key is sent to the tree, so the window has to be active before any key goes
        // out.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // A known text first, so that a copy that did nothing cannot pass on what the clipboard
        // held before.
        QApplication::clipboard()->setText("before");
        // This row reads "Filename: a.jar"; only the part after the label may be copied.
        tree->setCurrentItem(root(box)->child(0)->child(0), 0);
        QTest::keySequence(tree, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a.jar"));
        tree->setCurrentItem(root(box)->child(0), 0);
        QTest::keySequence(tree, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A"));
    }

    void collapsingTheRootFoldsTheRows()
    {
        ReviewMessageBox box(nullptr, "t", "");
        box.addResourceRow({ "A", "a.jar", "modrinth", {}, "Release", true });
        box.addResourceRow({ "B", "b.jar", "modrinth", {}, "Release", true });
        // Collapsing the root leaves it open and folds its rows instead. The same call a second
        // time unfolds them, so each collapse flips the rows.
        root(box)->setExpanded(false);
        QVERIFY(root(box)->isExpanded());
        QVERIFY(!root(box)->child(0)->isExpanded() && !root(box)->child(1)->isExpanded());
        root(box)->setExpanded(false);
        QVERIFY(root(box)->child(0)->isExpanded() && root(box)->child(1)->isExpanded());
    }

    void providerChoiceAnswers_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("tryOthers");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("skipRemaining");
        QTest::addColumn<bool>("applyToRemaining");
        QTest::addColumn<int>("chosen");
        QTest::newRow("confirm untouched") << "" << true << "confirmOneButton" << int(QDialog::Accepted) << false << false << 0;
        QTest::newRow("curseforge for all") << "curseforge" << false << "confirmAllButton" << int(QDialog::Accepted) << false << true << 1;
        QTest::newRow("skip all") << "" << true << "skipAllButton" << int(QDialog::Rejected) << true << false << 0;
        // CurseForge is clicked here, yet the expected provider is 0: a rejected dialog answers
        // with the default and not with the radio button.
        QTest::newRow("skip one") << "curseforge" << true << "skipOneButton" << int(QDialog::Rejected) << false << false << 0;
    }

    void providerChoiceAnswers()
    {
        QFETCH(QString, provider);
        QFETCH(bool, tryOthers);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(bool, skipRemaining);
        QFETCH(bool, applyToRemaining);
        QFETCH(int, chosen);
        ChooseProviderDialog dialog(nullptr, false, true);
        dialog.setExplanation("The resource '<b>x</b>' does not have a metadata yet.");
        if (!provider.isEmpty())
            dialog.findChild<QRadioButton*>(provider)->click();
        // With no provider named in the row, modrinth has to be the button checked at the start.
        QCOMPARE(dialog.findChild<QRadioButton*>("modrinth")->isChecked(), provider.isEmpty());
        dialog.findChild<QCheckBox*>("tryOthersCheckbox")->setChecked(tryOthers);
        dialog.findChild<QPushButton*>(button)->click();
        QCOMPARE(dialog.result(), result);
        const auto answer = dialog.answer();
        QCOMPARE(answer.skipRemaining, skipRemaining);
        QCOMPARE(answer.applyToRemaining, applyToRemaining);
        QCOMPARE(int(answer.provider), chosen);
        // The skip rows tick the box too, but its value is compared for accepted answers only.
        if (result == QDialog::Accepted)
            QCOMPARE(answer.tryOtherProvider, tryOthers);
        QCOMPARE(dialog.findChild<QLabel*>("explanationLabel")->textFormat(), Qt::PlainText);
    }

    void providerChoiceButtonsFollowTheMode()
    {
        ChooseProviderDialog single(nullptr, true, false);
        QVERIFY(single.findChild<QPushButton*>("skipAllButton")->isHidden());
        QVERIFY(single.findChild<QPushButton*>("confirmAllButton")->isHidden());
        QVERIFY(single.findChild<QPushButton*>("skipOneButton")->isHidden());
        QVERIFY(!single.findChild<QPushButton*>("confirmOneButton")->isHidden());
        ChooseProviderDialog escaped(nullptr);
        escaped.show();
        // Escape has to count as skipping this one item: rejected, with nothing carried over to
        // the remaining ones.
        QTest::keyClick(&escaped, Qt::Key_Escape);
        QCOMPARE(escaped.result(), int(QDialog::Rejected));
        QVERIFY(!escaped.answer().skipRemaining && !escaped.answer().applyToRemaining && !escaped.answer().tryOtherProvider);
    }
};

// Supplies main with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in a source file.
QTEST_MAIN(ReviewBoxesTest)
#include "ReviewBoxesTest.moc"
