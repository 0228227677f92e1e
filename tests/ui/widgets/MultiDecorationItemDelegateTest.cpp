/*
 * Checks a delegate that draws a row of icons from one decoration value, by feeding it recording
 * icons and comparing the rectangles, sizes and measure counts that result. A View bundles a list
 * view, a model and the delegate with a style whose margin the test picks; tests call the delegate
 * directly with a hand-made option, so the view is never shown. Icon engines log paints into a
 * list owned by the test function, and the style counts item measures. Qt Test runs a function
 * ending in _data first, then the test of the same name once per row it added.
 */
#include "ui/widgets/MultiDecorationItemDelegate.h"

#include <QIconEngine>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

using Icon = MultiDecorationItemDelegate::Icon;

struct Paint {
    QRect rect;
    QIcon::Mode mode;
    QIcon::State state;
};

// An icon that has one size and records where it is painted.
class DecorationRecordingEngine : public QIconEngine {
public:
    // The list is borrowed, so it has to outlive the last paint of the icon and of its clones,
    // which log to the same list.
    DecorationRecordingEngine(QSize size, QList<Paint>* paints) : m_size(size), m_paints(paints) {}

    void paint(QPainter*, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_paints->append({ rect, mode, state });
    }
    // Never larger than asked, as QIcon expects. QIcon::paint aligns a rectangle of this size
    // inside the slot, so a 10 x 9 engine asked for 16 x 16 is recorded as a 10 x 9 rectangle in
    // the middle.
    QSize actualSize(const QSize& asked, QIcon::Mode, QIcon::State) override { return m_size.boundedTo(asked); }
    // Leaves no record: only drawing that reaches paint() shows up in the list.
    QPixmap pixmap(const QSize& asked, QIcon::Mode, QIcon::State) override
    {
        QPixmap pixmap(m_size.boundedTo(asked));
        pixmap.fill(Qt::red);
        return pixmap;
    }
    QIconEngine* clone() const override { return new DecorationRecordingEngine(m_size, m_paints); }

private:
    QSize m_size;
    QList<Paint>* m_paints;
};

// Fusion is the base so that sizes do not follow the desktop's own style; QProxyStyle takes
// ownership of it.
class MarginStyle : public QProxyStyle {
public:
    explicit MarginStyle(int margin) : QProxyStyle(QStyleFactory::create("Fusion")), m_margin(margin) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The gaps expected between icons follow this metric as 2 * (margin + 1): margin 0 gives
        // 2, margin 1 gives 4, margin 3 gives 8. Other metrics keep Fusion's values.
        if (metric == PM_FocusFrameHMargin)
            return m_margin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_ItemViewItem)
            ++itemMeasures;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    // Mutable because sizeFromContents() is const. It counts upwards until a test sets it back to
    // 0.
    mutable int itemMeasures = 0;

private:
    int m_margin;
};

// Content pages use the delegate through a row delegate of their own.
class RowDelegate : public MultiDecorationItemDelegate {
public:
    using MultiDecorationItemDelegate::initStyleOption;
    using MultiDecorationItemDelegate::MultiDecorationItemDelegate;
};

// Each width becomes a slot of width x 16, while actual is the size the engine admits to. The two
// differ on purpose: with actual 10 x 9 in a 16 x 16 slot a test can tell the slot from the
// picture in it.
QList<Icon> iconsOfWidths(const QList<int>& widths, QList<Paint>* paints, QSize actual = QSize(16, 16))
{
    QList<Icon> icons;
    // A width of 0 makes a slot with an empty size that still carries a real icon.
    for (int width : widths)
        icons << Icon{ QIcon(new DecorationRecordingEngine(actual, paints)), QSize(width, 16) };
    return icons;
}

// QWidget::setStyle() does not take ownership, so the style is declared first and is destroyed
// last, after the view that uses it. The view does not own the model or the delegate either.
struct View {
    std::unique_ptr<MarginStyle> style;
    QListView view;
    QStandardItemModel model;
    RowDelegate delegate;

    explicit View(int margin) : style(std::make_unique<MarginStyle>(margin))
    {
        view.setStyle(style.get());
        view.setModel(&model);
        view.setItemDelegate(&delegate);
    }

    // Appends a row and returns its index. Later calls append below it, so indexes handed out
    // earlier still point at their own rows.
    QModelIndex add(const QVariant& decoration, const QString& text = "Item")
    {
        auto* item = new QStandardItem(text);
        // An invalid variant leaves the role unset, which is how a text-only row is made; a null
        // QIcon is still a valid variant and gets stored.
        if (decoration.isValid())
            item->setData(decoration, Qt::DecorationRole);
        model.appendRow(item);
        return item->index();
    }

    QStyleOptionViewItem option(QRect rect = QRect(10, 20, 200, 30)) const
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        // QStyledItemDelegate takes its style from this widget. Without it the application's style
        // would be used, and neither the margin nor the measure counter would take part.
        option.widget = &view;
        option.rect = rect;
        // The height of 40 is taller than a line of text, so a size hint shows whether the
        // decoration's height was counted.
        option.decorationSize = QSize(16, 40);
        option.features = QStyleOptionViewItem::HasDisplay;
        return option;
    }
};

} // namespace


class MultiDecorationItemDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void registeredName()
    {
        // A QVariant identifies the list by its metatype, whose name is not the Icon spelling used
        // here; this pins the name down.
        QCOMPARE(QByteArray(QMetaType::fromType<QList<Icon>>().name()),
                 QByteArray("QList<DecorationIcon>"));
    }

    void readsOnlyIconLists()
    {
        View v(1);
        QList<Paint> paints;
        QCOMPARE(MultiDecorationItemDelegate::decorationIcons(QModelIndex()), std::nullopt);
        // A plain icon is a valid decoration but not a list, so it gives no value, just like a
        // missing decoration or an invalid index.
        QCOMPARE(MultiDecorationItemDelegate::decorationIcons(v.add(QIcon())), std::nullopt);
        QCOMPARE(MultiDecorationItemDelegate::decorationIcons(v.add(QVariant())), std::nullopt);
        const auto icons = MultiDecorationItemDelegate::decorationIcons(
            v.add(QVariant::fromValue(iconsOfWidths({ 16, 8 }, &paints))));
        // Has to come before the lines that dereference the optional; QVERIFY leaves the function
        // when it fails.
        QVERIFY(icons);
        QCOMPARE(icons->size(), 2);
        QCOMPARE(icons->at(1).size, QSize(8, 16));
    }

    void reservesTheRowOfIcons_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("reserved");
        QTest::newRow("one icon") << 3 << QList<int>{ 16 } << 16;
        QTest::newRow("two icons, margin 0") << 0 << QList<int>{ 16, 16 } << 16 + 2 + 16;
        // 16 + 8 + 16 = 40: the gap lies between the icons only, with nothing before the first or
        // after the last.
        QTest::newRow("two icons, margin 3") << 3 << QList<int>{ 16, 16 } << 16 + 8 + 16;
        QTest::newRow("three icons, margin 1") << 1 << QList<int>{ 16, 16, 16 } << 16 * 3 + 4 * 2;
        QTest::newRow("leading empty slot adds no gap") << 3 << QList<int>{ 0, 16 } << 16;
        // -1 stands for no decoration at all, which the test tells apart from a reserved width of
        // 0.
        QTest::newRow("empty list") << 3 << QList<int>{} << -1;
    }

    void reservesTheRowOfIcons()
    {
        QFETCH(int, margin);
        QFETCH(QList<int>, widths);
        QFETCH(int, reserved);
        View v(margin);
        QList<Paint> paints;
        const QModelIndex index = v.add(QVariant::fromValue(iconsOfWidths(widths, &paints)));
        QStyleOptionViewItem option = v.option();
        // Protected in QStyledItemDelegate; the using declaration in RowDelegate makes it callable
        // here.
        v.delegate.initStyleOption(&option, index);
        if (reserved < 0) {
            QVERIFY(!option.features.testFlag(QStyleOptionViewItem::HasDecoration));
            return;
        }
        QVERIFY(option.features.testFlag(QStyleOptionViewItem::HasDecoration));
        // The height is 1 although the slots are 16 high and the option came in with 40, so the
        // icons do not make the row taller through this field.
        QCOMPARE(option.decorationSize, QSize(reserved, 1));
    }

    void paintsEachIconInItsSlot_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<QSize>("actual");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<QRect>>("rects");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("iconState");
        // State_Enabled is kept in each row, since a cell without it counts as disabled and its
        // icons would not be asked for in Normal mode.
        const int plain = int(QStyle::State_Enabled);
        // Cell at (10, 20), 200 x 30.
        QTest::newRow("full size, gap 2") << 0 << QSize(16, 16) << plain
                                          << QList<QRect>{ QRect(10, 27, 16, 16), QRect(10 + 18, 27, 16, 16) }
                                          << int(QIcon::Normal) << int(QIcon::Off);
        QTest::newRow("full size, gap 6") << 2 << QSize(16, 16) << plain
                                          << QList<QRect>{ QRect(10, 27, 16, 16), QRect(10 + 22, 27, 16, 16) }
                                          << int(QIcon::Normal) << int(QIcon::Off);
        // Centred in its 16 x 16 slot at (10, 27): x = 10 + (16 - 10) / 2 = 13 and y = 27 + (16 -
        // 9) / 2 = 30, with the half pixel dropped. The second slot still begins 18 further right,
        // so the step comes from the slot and not from the picture.
        QTest::newRow("smaller icon centred") << 0 << QSize(10, 9) << plain
                                              << QList<QRect>{ QRect(13, 30, 10, 9), QRect(13 + 18, 30, 10, 9) }
                                              << int(QIcon::Normal) << int(QIcon::Off);
        QTest::newRow("selected") << 0 << QSize(16, 16) << int(plain | QStyle::State_Selected)
                                  << QList<QRect>{ QRect(10, 27, 16, 16), QRect(28, 27, 16, 16) }
                                  << int(QIcon::Selected) << int(QIcon::Off);
        QTest::newRow("open") << 0 << QSize(16, 16) << int(plain | QStyle::State_Open)
                              << QList<QRect>{ QRect(10, 27, 16, 16), QRect(28, 27, 16, 16) } << int(QIcon::Normal)
                              << int(QIcon::On);
    }

    void paintsEachIconInItsSlot()
    {
        QFETCH(int, margin);
        QFETCH(QSize, actual);
        QFETCH(int, state);
        QFETCH(QList<QRect>, rects);
        QFETCH(int, mode);
        QFETCH(int, iconState);
        View v(margin);
        QList<Paint> paints;
        const QModelIndex index = v.add(QVariant::fromValue(iconsOfWidths({ 16, 16 }, &paints, actual)));
        QStyleOptionViewItem option = v.option();
        // Replaces the whole state that initFrom() took from the unshown view, so only the flags
        // of the data row decide mode and state.
        option.state = QStyle::State(state);
        // Only a surface to paint on; its pixels are never looked at. It is larger than the cell,
        // which ends at x 210 and y 50.
        QImage image(300, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        v.delegate.paint(&painter, option, index);
        // Comes first because the loop indexes paints by rects. It also shows that no icon is
        // painted twice.
        QCOMPARE(paints.size(), rects.size());
        for (int i = 0; i < rects.size(); ++i) {
            QCOMPARE(paints[i].rect, rects[i]);
            QCOMPARE(int(paints[i].mode), mode);
            QCOMPARE(int(paints[i].state), iconState);
        }
    }

    void otherDecorationsAsTheStandardDelegate()
    {
        View v(1);
        QList<Paint> delegatePaints;
        QList<Paint> standardPaints;
        // Each row logs to a list of its own, so the paints of the two delegates cannot mix. Text,
        // option and style are the same for both.
        const QModelIndex ours = v.add(QIcon(new DecorationRecordingEngine(QSize(16, 16), &delegatePaints)));
        const QModelIndex theirs = v.add(QIcon(new DecorationRecordingEngine(QSize(16, 16), &standardPaints)));
        QStyledItemDelegate standard;
        QImage image(300, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        v.delegate.paint(&painter, v.option(), ours);
        standard.paint(&painter, v.option(), theirs);
        QCOMPARE(delegatePaints.size(), standardPaints.size());
        for (int i = 0; i < delegatePaints.size(); ++i)
            QCOMPARE(delegatePaints[i].rect, standardPaints[i].rect);
        QCOMPARE(v.delegate.sizeHint(v.option(), ours), standard.sizeHint(v.option(), theirs));
    }

    void sizeHints_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<bool>("returnedAsGiven");
        QTest::newRow("model's size") << QVariant(QSize(30, 40)) << true;
        // QSize(0, 0) is valid in Qt's sense, as neither side is negative, so it is returned as it
        // is. QSize(-1, 40) is not valid and gives way to a computed hint.
        QTest::newRow("model's empty size") << QVariant(QSize(0, 0)) << true;
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("negative width") << QVariant(QSize(-1, 40)) << false;
    }

    void sizeHints()
    {
        QFETCH(QVariant, given);
        QFETCH(bool, returnedAsGiven);
        View v(1);
        QList<Paint> paints;
        const QModelIndex index = v.add(QVariant::fromValue(iconsOfWidths({ 16 }, &paints)));
        v.model.setData(index, given, Qt::SizeHintRole);
        const QSize hint = v.delegate.sizeHint(v.option(), index);
        if (returnedAsGiven)
            QCOMPARE(hint, given.toSize());
        else
            QVERIFY(hint.isValid() && hint.width() > 16);
    }

    // The width holds the icons; the height always counts a decoration of the
    // option's size, which for a list is one pixel high.
    void sizeHintCountsTheDecoration()
    {
        View v(3);
        QList<Paint> paints;
        QStyledItemDelegate standard;
        const QModelIndex text = v.add(QVariant());
        const QModelIndex empty = v.add(QVariant::fromValue(QList<Icon>{}));
        const QModelIndex one = v.add(QVariant::fromValue(iconsOfWidths({ 16 }, &paints)));
        const QModelIndex two = v.add(QVariant::fromValue(iconsOfWidths({ 16, 16 }, &paints)));
        const QStyleOptionViewItem option = v.option();
        const QSize plain = standard.sizeHint(option, text);
        // A precondition: if the text alone reached 40, the height checks below could not tell
        // whether the decoration was counted.
        QVERIFY(plain.height() < 40);

        // A text-only row and an empty list behave alike: the width leaves the decoration out,
        // while the height still makes room for the option's 40.
        QCOMPARE(v.delegate.sizeHint(option, text).width(), plain.width());
        QVERIFY(v.delegate.sizeHint(option, text).height() >= 40);
        QCOMPARE(v.delegate.sizeHint(option, empty).width(), plain.width());
        QVERIFY(v.delegate.sizeHint(option, empty).height() >= 40);
        QVERIFY(v.delegate.sizeHint(option, one).height() >= plain.height());
        QVERIFY(v.delegate.sizeHint(option, one).height() < 40);
        // One more icon costs its own 16 plus the gap of 2 * (3 + 1) = 8, so the width grows by
        // 24.
        QCOMPARE(v.delegate.sizeHint(option, two).width() - v.delegate.sizeHint(option, one).width(), 16 + 8);
    }

    // A list view asks for the size of each row it paints; each measure lays
    // the row's text out again.
    void sizeHintMeasuresOnce_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<int>("measures");
        QTest::newRow("icons") << "icons" << 1;
        QTest::newRow("single icon") << "icon" << 1;
        // Two measures are expected for just those rows whose width ignores the decoration while
        // their height counts it.
        QTest::newRow("empty list") << "empty" << 2;
        QTest::newRow("none") << "none" << 2;
    }
    void sizeHintMeasuresOnce()
    {
        // The row carries a key and not the decoration itself, because the engines need a Paint
        // list that lives in this function. With "none" the variant stays invalid.
        QFETCH(QString, decoration);
        QFETCH(int, measures);
        View v(1);
        QList<Paint> paints;
        QVariant value;
        if (decoration == "icons")
            value = QVariant::fromValue(iconsOfWidths({ 16, 16 }, &paints));
        else if (decoration == "icon")
            value = QIcon(new DecorationRecordingEngine(QSize(16, 16), &paints));
        else if (decoration == "empty")
            value = QVariant::fromValue(QList<Icon>{});
        const QModelIndex index = v.add(value);
        // Set back after the row is added, so that only the sizeHint() call below is counted.
        v.style->itemMeasures = 0;
        QVERIFY(v.delegate.sizeHint(v.option(), index).isValid());
        QCOMPARE(v.style->itemMeasures, measures);
    }
};

// Creates the QApplication that widgets and styles need. The .moc file is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MultiDecorationItemDelegateTest)
#include "MultiDecorationItemDelegateTest.moc"
