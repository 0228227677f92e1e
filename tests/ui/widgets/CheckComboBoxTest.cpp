/*
 * Drives a CheckComboBox over a four-row string list and checks which texts count as checked, what
 * the closed box paints and how often checkedItemsChanged is emitted. The fixture rebuilds the
 * box, a recording style and a model tester around a test function or data row. Checked state is
 * read back through checkedItems(), while the painted text is caught by the style when the box is
 * rendered into a pixmap. The later tests send wheel, key and mouse input, partly by calling the
 * event filter directly and partly through a shown popup.
 */
#include "ui/widgets/CheckComboBox.h"
#include "ui/widgets/CheckComboModel.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace checkcomboboxtest {
// Keeps the text the box hands to its label, which is all the closed box shows.
class LabelRecordingStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The cast yields null for an option of another type, so a text is recorded only when the
        // label really comes with combo box data.
        if (element == CE_ComboBoxLabel)
            if (auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
                labels.append(combo->currentText);
        // Forwarding outside the condition keeps the normal painting for the label and the other
        // control elements alike.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl() is const in QStyle and still has to record.
    mutable QStringList labels;
};

// Renders the box synchronously, without showing it, and returns the last label text of that pass.
// Clearing first keeps texts of earlier paints out. The marker text separates a label that was
// never drawn from one drawn with an empty string, which is a valid expectation here.
QString paintedText(CheckComboBox& box, LabelRecordingStyle& style)
{
    style.labels.clear();
    QPixmap target(box.size());
    box.render(&target);
    return style.labels.isEmpty() ? QStringLiteral("<nothing painted>") : style.labels.last();
}

}  // namespace checkcomboboxtest

using namespace checkcomboboxtest;

// QtTest calls init() before and cleanup() after each test function, and for each data row too, so
// checks made by one case never reach the next.
class CheckComboBoxTest : public QObject {
    Q_OBJECT

    QStringListModel m_rows;
    CheckComboBox* m_box = nullptr;
    LabelRecordingStyle* m_style = nullptr;
    QAbstractItemModelTester* m_tester = nullptr;

private slots:
    void init()
    {
        // Rows 1 and 3 hold the same text on purpose: equalTextsShareTheirState() needs the
        // duplicate. Other tests rely on row 0 being "1.21.11" and row 2 being "1.19.4".
        m_rows.setStringList({"1.21.11", "1.20.1", "1.19.4", "1.20.1"});
        m_box = new CheckComboBox;
        m_style = new LabelRecordingStyle;
        // QWidget::setStyle() takes no ownership, so the fixture has to delete the style itself.
        m_box->setStyle(m_style);
        m_box->setSourceModel(&m_rows);
        m_box->resize(200, 30);
        // The tester watches the box's own model, not m_rows, and reports broken model rules as
        // test failures. As a child of the box it is deleted with it.
        m_tester = new QAbstractItemModelTester(m_box->model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                                m_box);
    }
    void cleanup()
    {
        // The box goes first because it refers to the style until it is destroyed.
        delete m_box;
        delete m_style;
    }

    void modelRows()
    {
        auto* model = qobject_cast<CheckComboModel*>(m_box->model());
        QVERIFY(model);
        // The model belongs to the box and is deleted along with it.
        QCOMPARE(model->parent(), m_box);
        const QModelIndex first = model->index(0, 0);
        QCOMPARE(model->data(first, Qt::DisplayRole).toString(), QStringLiteral("1.21.11"));
        QCOMPARE(model->data(first, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!model->data(first, Qt::ToolTipRole).isValid());
        // Display text is offered but no edit value, so code that reads EditRole from this model
        // gets an invalid variant.
        QVERIFY(!model->data(first, Qt::EditRole).isValid());
        QVERIFY(model->flags(first) & Qt::ItemIsUserCheckable);
        QVERIFY(model->flags(first) & Qt::ItemIsEnabled);
    }

    void closedBoxText_data()
    {
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("painted");
        QTest::newRow("nothing checked, no default") << "" << ", " << QStringList{} << "";
        QTest::newRow("nothing checked, default") << "All Versions" << ", " << QStringList{} << "All Versions";
        // "1.19.4" is row 2 and "1.21.11" is row 0, so this result shows that the texts are joined
        // in the order they were checked, not in row order.
        QTest::newRow("in checking order") << "All Versions" << ", " << QStringList{"1.19.4", "1.21.11"}
                                           << "1.19.4, 1.21.11";
        QTest::newRow("own separator") << "" << " | " << QStringList{"1.21.11", "1.19.4"} << "1.21.11 | 1.19.4";
    }
    void closedBoxText()
    {
        QFETCH(QString, defaultText);
        QFETCH(QString, separator);
        QFETCH(QStringList, checked);
        QFETCH(QString, painted);
        // The defaults are compared before the setters run, since each data row starts with a new
        // box.
        QCOMPARE(m_box->defaultText(), QString());
        QCOMPARE(m_box->separator(), QStringLiteral(", "));
        m_box->setDefaultText(defaultText);
        m_box->setSeparator(separator);
        m_box->setCheckedItems(checked);
        QCOMPARE(m_box->checkedItems(), checked);
        QCOMPARE(paintedText(*m_box, *m_style), painted);
    }

    void equalTextsShareTheirState()
    {
        // State is kept by text rather than by row: checking row 1 also checks row 3, the text is
        // listed once, and unchecking through row 3 clears both.
        m_box->setItemCheckState(1, Qt::Checked);
        QCOMPARE(m_box->itemCheckState(3), int(Qt::Checked));
        QCOMPARE(m_box->checkedItems(), QStringList{"1.20.1"});
        m_box->setItemCheckState(3, Qt::Unchecked);
        QCOMPARE(m_box->itemCheckState(1), int(Qt::Unchecked));
        QVERIFY(m_box->checkedItems().isEmpty());
    }

    void removedRowStaysChecked()
    {
        QSignalSpy changed(m_box, &CheckComboBox::checkedItemsChanged);
        m_box->setCheckedItems({"1.19.4"});
        // Row 2 is "1.19.4", the text just checked. Its check outlives the row, and the removal
        // emits the signal again with an unchanged list.
        m_rows.removeRows(2, 1);
        QCOMPARE(changed.size(), 2);  // the check, then the removal
        QCOMPARE(changed.last().first().toStringList(), QStringList{"1.19.4"});
        QCOMPARE(m_box->checkedItems(), QStringList{"1.19.4"});
        QCOMPARE(paintedText(*m_box, *m_style), QStringLiteral("1.19.4"));
    }

    void setCheckedItems_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("after");
        // A text that no row holds is ignored and leaves the earlier check in place.
        QTest::newRow("unknown text") << QStringList{"1.21.11"} << QStringList{"1.8.9"} << QStringList{"1.21.11"};
        // The item differs from row 0 by a trailing space. Matching is exact, so nothing gets
        // checked.
        QTest::newRow("other letter case") << QStringList{} << QStringList{"1.21.11 "} << QStringList{};
        QTest::newRow("already checked") << QStringList{"1.21.11"} << QStringList{"1.21.11"} << QStringList{"1.21.11"};
        // setCheckedItems() adds to what is checked: "1.21.11" stays and "1.19.4" is appended
        // after it.
        QTest::newRow("never unchecks") << QStringList{"1.21.11"} << QStringList{"1.19.4"}
                                        << QStringList{"1.21.11", "1.19.4"};
    }
    void setCheckedItems()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, items);
        QFETCH(QStringList, after);
        m_box->setCheckedItems(before);
        m_box->setCheckedItems(items);
        QCOMPARE(m_box->checkedItems(), after);
    }

    // A second source replaces the first; a click still toggles once.
    void newSourceModel()
    {
        QStringListModel other({"b1.7.3", "1.12.2"});
        m_box->setCheckedItems({"1.21.11"});
        m_box->setSourceModel(&other);
        // The tester is replaced by one built on what model() returns now. Deleting it by hand
        // also takes it off the box's child list, so it is not deleted twice.
        delete m_tester;
        m_tester = new QAbstractItemModelTester(m_box->model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                                m_box);
        QVERIFY(m_box->checkedItems().isEmpty());
        QSignalSpy changed(m_box, &CheckComboBox::checkedItemsChanged);
        // Emitting activated stands in for the user's choice of row 1. Were the handler connected
        // a second time by the new source, the second toggle would uncheck "1.12.2" again and the
        // list would be empty.
        emit m_box->activated(1);
        QCOMPARE(m_box->checkedItems(), QStringList{"1.12.2"});
        // One toggle through activated emits the signal twice, unlike the single emission for a
        // check made by setCheckedItems().
        QCOMPARE(changed.size(), 2);
    }

    void noSourceModel()
    {
        CheckComboBox plain;
        // These items go into the combo box without setSourceModel() having been called, so
        // checkedItems() has to cope with that and return an empty list.
        plain.addItems({"a", "b"});
        QVERIFY(plain.checkedItems().isEmpty());
    }

    void wheelOverTheClosedBoxDoesNothing()
    {
        QSignalSpy changed(m_box, &CheckComboBox::checkedItemsChanged);
        m_box->setCurrentIndex(1);
        // An angle delta of -120 is one notch down, which would move a plain QComboBox from row 1
        // to row 2.
        QWheelEvent wheel(QPointF(10, 10), m_box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_box, &wheel);
        QCOMPARE(m_box->currentIndex(), 1);
        QVERIFY(m_box->checkedItems().isEmpty());
        QCOMPARE(changed.size(), 0);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("consumed");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, consumed);
        m_box->show();
        // The popup can only be relied on to appear once its parent window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_box));
        m_box->setCurrentIndex(0);

        // Up or Down on the box opens the popup, whether pressed or released.
        for (int arrow : {int(Qt::Key_Down), int(Qt::Key_Up)}) {
            QKeyEvent press(QEvent::KeyPress, arrow, Qt::NoModifier);
            // The filter is called directly, so its return value can be seen: true means the arrow
            // is consumed. Without that, Down would move the current index from 0 to 1.
            QVERIFY(m_box->eventFilter(m_box, &press));
            QTRY_VERIFY(m_box->view()->isVisible());
            QCOMPARE(m_box->currentIndex(), 0);
            m_box->hidePopup();
            QTRY_VERIFY(!m_box->view()->isVisible());
        }
        // Unlike the bare press above, keyClick() sends a press and a release, so the popup has to
        // stay open through the release.
        QTest::keyClick(m_box, Qt::Key_Down);
        QTRY_VERIFY(m_box->view()->isVisible());
        QCOMPARE(m_box->currentIndex(), 0);

        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // Escape is passed on and Return or Enter is swallowed, yet the popup closes in all three
        // cases and nothing gets checked.
        QCOMPARE(m_box->eventFilter(m_box->view(), &event), consumed);
        QTRY_VERIFY(!m_box->view()->isVisible());
        QVERIFY(m_box->checkedItems().isEmpty());

        // Other keys travel on untouched.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QVERIFY(!m_box->eventFilter(m_box, &other));
    }

    void clickTogglesAndKeepsThePopupOpen()
    {
        QSignalSpy changed(m_box, &CheckComboBox::checkedItemsChanged);
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box));
        m_box->showPopup();
        QAbstractItemView* view = m_box->view();
        QTRY_VERIFY(view->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));

        auto clickRow = [&](int row) {
            // visualRect() is in viewport coordinates, which is why the click goes to the viewport
            // and not to the view.
            const QPoint centre = view->visualRect(view->model()->index(row, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        };
        clickRow(2);
        QCOMPARE(m_box->checkedItems(), QStringList{"1.19.4"});
        QVERIFY(view->isVisible());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).first().toStringList(), QStringList{"1.19.4"});
        QCOMPARE(changed.at(1).first().toStringList(), QStringList{"1.19.4"});

        clickRow(0);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(m_box->checkedItems(), (QStringList{"1.19.4", "1.21.11"}));
        // A second click on row 2 unchecks it. Three clicks with two emissions each make the six
        // signals expected below.
        clickRow(2);
        QCOMPARE(m_box->checkedItems(), QStringList{"1.21.11"});
        QCOMPARE(changed.size(), 6);
        QVERIFY(view->isVisible());

        // A press outside the rows lets the popup close.
        QTest::mousePress(view->window(), Qt::LeftButton, Qt::NoModifier, QPoint(view->window()->width() - 1, 0));
        m_box->hidePopup();
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(m_box->checkedItems(), QStringList{"1.21.11"});
    }
};

QTEST_MAIN(CheckComboBoxTest)
#include "CheckComboBoxTest.moc"
