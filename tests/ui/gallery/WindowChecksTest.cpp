#include "Gallery.h"
#include "WindowChecks.h"

#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QFrame>
#include <QStackedWidget>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>


// The window checks themselves see what a player would: GalleryTest holds
// every window of the gallery to them, in every look.
class WindowChecksTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // The appearance store is the user's own: never touch the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);
    }

    void cleanup() { Gallery::resetLook(); }

    // The checks themselves see a crushed button and dim text.
    void checksSeeFaults()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background:#101010; color:#f0f0f0; }"));
        auto* crushed = new QPushButton(QStringLiteral("Open Folder"), &window);
        crushed->setGeometry(0, 0, 20, 10);
        auto* fine = new QPushButton(QStringLiteral("OK"), &window);
        fine->setGeometry(0, 40, fine->sizeHint().width(), fine->sizeHint().height());
        auto* dim = new QLabel(QStringLiteral("Hardly readable"), &window);
        dim->setStyleSheet(QStringLiteral("color:#303030;"));
        dim->setGeometry(0, 100, 200, 30);
        window.resize(300, 200);
        window.show();
        QApplication::processEvents();
        const QStringList layout = Gallery::layoutProblems(&window);
        QCOMPARE(layout.size(), 1);
        QVERIFY(layout.first().contains(QStringLiteral("Open Folder")));
        const QStringList contrast = Gallery::contrastProblems(&window, 4.5);
        QCOMPARE(contrast.size(), 1);
        QVERIFY(contrast.first().contains(QStringLiteral("Hardly readable")));
    }

    // Each fault a window can show at its smallest, planted alone in a
    // window, is found; the same control laid out as it needs is not.
    void checksSeeSmallWindowFaults_data()
    {
        using Plant = std::function<QWidget*(QWidget*, bool)>;
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<QString>("found");
        const QString wrapped = QStringLiteral("Every library and asset the instance needs is checked and downloaded "
                                               "again where it is missing or damaged.");
        // The label is as tall as its text needs at its preferred width, not
        // at the narrow width it is given.
        QTest::newRow("wrapped text shorter than its lines") << Plant([wrapped](QWidget* window, bool fault) {
            auto* label = new QLabel(wrapped, window);
            label->setWordWrap(true);
            const int width = 120;
            label->setGeometry(0, 0, width, fault ? label->minimumSizeHint().height() : label->heightForWidth(width));
            return label;
        }) << "Every library";
        QTest::newRow("label beyond its parent's edge") << Plant([](QWidget* window, bool fault) {
            auto* holder = new QWidget(window);
            holder->setGeometry(0, 0, 100, 40);
            auto* label = new QLabel(QStringLiteral("Skin address"), holder);
            label->setGeometry(fault ? 60 : 0, 0, label->sizeHint().width(), label->sizeHint().height());
            return holder;
        }) << "Skin address";
        QTest::newRow("field narrower than its content") << Plant([](QWidget* window, bool fault) {
            auto* field = new QLineEdit(QStringLiteral("https://skins.invalid/alex.png"), window);
            field->setObjectName(QStringLiteral("skinUrl"));
            field->setGeometry(0, 0, fault ? field->minimumSizeHint().width() : field->sizeHint().width(),
                               field->sizeHint().height());
            return field;
        }) << "skinUrl";
        QTest::newRow("text box a few words wide") << Plant([](QWidget* window, bool fault) {
            auto* box = new QPlainTextEdit(QStringLiteral("Checked 214 libraries; 3 were downloaded again."), window);
            box->setObjectName(QStringLiteral("report"));
            box->setGeometry(0, 0, fault ? 90 : 300, 120);
            return box;
        }) << "report";
        QTest::newRow("list showing fewer than three rows") << Plant([](QWidget* window, bool fault) {
            auto* list = new QListWidget(window);
            list->setObjectName(QStringLiteral("javaList"));
            list->addItems({ "Java 21", "Java 17", "Java 8", "Java 25" });
            const int row = list->sizeHintForRow(0);
            list->setGeometry(0, 0, 200, (fault ? row * 3 / 2 : row * 3) + 2 * list->frameWidth());
            return list;
        }) << "javaList";
        // The name column takes what the sized columns leave: two letters
        // and an ellipsis.
        QTest::newRow("list column cutting its names") << Plant([](QWidget* window, bool fault) {
            auto* list = new QTreeWidget(window);
            list->setObjectName(QStringLiteral("packList"));
            list->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Last Modified") });
            list->addTopLevelItem(new QTreeWidgetItem({ QStringLiteral("More_Villages"), QStringLiteral("28 Dec 2026 03:24:52") }));
            list->header()->setStretchLastSection(false);
            list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            list->header()->resizeSection(1, 160);
            list->setGeometry(0, 0, fault ? 200 : 380, 200);
            return list;
        }) << "packList";
        // Tiles narrower than the icon names under them.
        QTest::newRow("icon list cutting its labels") << Plant([](QWidget* window, bool fault) {
            auto* list = new QListWidget(window);
            list->setObjectName(QStringLiteral("iconList"));
            list->setViewMode(QListView::IconMode);
            list->addItems({ "unknown_server", "resourcepacks", "dialog-warning" });
            list->setGridSize(QSize(fault ? 64 : 150, 60));
            list->setGeometry(0, 0, 380, 200);
            return list;
        }) << "iconList";
        // A message in a window of fixed size that takes less room than its
        // text, whatever its size hints say.
        QTest::newRow("message cut in a fixed-size window") << Plant([](QWidget* window, bool fault) {
            window->setFixedSize(400, 300);
            auto* label = new QLabel(QStringLiteral("Offline profiles cannot join servers that require sign-in."), window);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setGeometry(0, 0, fault ? 150 : label->sizeHint().width(), label->sizeHint().height());
            return label;
        }) << "Offline profiles";
        // Rows closer than their items are tall: each selection covers a row and a half.
        QTest::newRow("rows shorter than their items") << Plant([](QWidget* window, bool fault) {
            auto* list = new QListWidget(window);
            list->setObjectName(QStringLiteral("toolRows"));
            list->addItems({ "Mod conflict scanner", "Missing dependency fixer", "Duplicate mod detector", "Broken JAR checker" });
            if (fault) {
                list->setStyleSheet(QStringLiteral("QListView::item { padding: 10px; }"));
                list->setGridSize(QSize(300, list->fontMetrics().height()));
            }
            list->setGeometry(0, 0, 320, 260);
            return list;
        }) << "toolRows";
        // A list filled before it had a parent lays its rows out without the
        // style sheet's padding, closer than its items are drawn.
        QTest::newRow("rows laid out before the style") << Plant([](QWidget* window, bool fault) {
            qApp->setStyleSheet(QStringLiteral("QListView::item { padding:6px; border:0; min-height:22px; }"));
            auto* list = fault ? new QListWidget : new QListWidget(window);
            list->setObjectName(QStringLiteral("snapshotRows"));
            list->addItems({ "2026-12-01", "2026-12-02", "2026-12-03" });
            list->setCurrentRow(0);
            list->setParent(window);
            list->setGeometry(0, 0, 300, 200);
            return list;
        }) << "snapshotRows";
        // A tree measures its rows once: scrolled to before it had its style,
        // it keeps rows shorter than its items are drawn.
        QTest::newRow("tree rows measured before the style") << Plant([](QWidget* window, bool fault) {
            qApp->setStyleSheet(QStringLiteral("QTreeView::item { padding:6px; border:0; min-height:22px; }"));
            auto* tree = new QTreeWidget(window);
            tree->setObjectName(QStringLiteral("loaderVersions"));
            tree->setHeaderLabels({ QStringLiteral("Version"), QStringLiteral("Released") });
            tree->setRootIsDecorated(false);
            tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            for (const char* version : { "0.18.1", "0.17.3", "0.16.14" })
                tree->addTopLevelItem(new QTreeWidgetItem({ QString::fromLatin1(version), QStringLiteral("20 Nov 2025") }));
            if (!fault)
                tree->ensurePolished();
            tree->scrollToItem(tree->topLevelItem(2));
            tree->setGeometry(0, 0, 300, 200);
            return tree;
        }) << "loaderVersions";
        // A table's rows are its header's sections: sections shorter than
        // the items cut their padding.
        QTest::newRow("table rows shorter than their items") << Plant([](QWidget* window, bool fault) {
            qApp->setStyleSheet(QStringLiteral("QTableView::item { padding:6px; border:0; min-height:22px; }"));
            auto* table = new QTableWidget(3, 2, window);
            table->setObjectName(QStringLiteral("environmentTable"));
            for (int row = 0; row < 3; ++row) {
                table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("NAME_%1").arg(row)));
                table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("value")));
            }
            table->ensurePolished();
            if (fault)
                table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height());
            else
                table->resizeRowsToContents();
            table->setGeometry(0, 0, 300, 200);
            return table;
        }) << "environmentTable";
        // A page left faded out (or caught fading in) is an empty frame.
        QTest::newRow("page faded out") << Plant([](QWidget* window, bool fault) {
            auto* stack = new QStackedWidget(window);
            stack->setGeometry(0, 0, 200, 100);
            auto* page = new QFrame(stack);
            page->setObjectName(QStringLiteral("curseforgePage"));
            stack->addWidget(page);
            auto* fade = new QGraphicsOpacityEffect(page);
            fade->setOpacity(fault ? 0.0 : 1.0);
            page->setGraphicsEffect(fade);
            return stack;
        }) << "curseforgePage";
        // A paged window's page whose text starts on the border of its area.
        QTest::newRow("text against the page area's edge") << Plant([](QWidget* window, bool fault) {
            auto* canvas = new QFrame(window);
            canvas->setObjectName(QStringLiteral("quorvaleSettingsCanvas"));
            canvas->setGeometry(0, 0, 360, 120);
            auto* label = new QLabel(QStringLiteral("This only applies to the launcher."), canvas);
            label->setGeometry(fault ? 0 : 10, 10, label->sizeHint().width(), label->sizeHint().height());
            return canvas;
        }) << "This only applies";
    }
    void checksSeeSmallWindowFaults()
    {
        using Plant = std::function<QWidget*(QWidget*, bool)>;
        QFETCH(Plant, plant);
        QFETCH(QString, found);
        for (const bool fault : { false, true }) {
            QWidget window;
            plant(&window, fault);
            window.resize(400, 300);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QStringList problems = Gallery::layoutProblems(&window);
            if (!fault) {
                QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
                continue;
            }
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(found), qPrintable(problems.first()));
        }
    }

    // The same box opened twice (two callers telling one failure) is seen.
    void duplicateBoxIsSeen()
    {
        QMessageBox first(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Components file x doesn't exist."));
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QVERIFY2(Gallery::layoutProblems(&first).filter("open twice").isEmpty(), qPrintable(Gallery::layoutProblems(&first).join('\n')));
        QMessageBox second(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Components file x doesn't exist."));
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QCOMPARE(Gallery::layoutProblems(&second).filter("open twice").size(), 1);
        QMessageBox other(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Another failure."));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(Gallery::layoutProblems(&other).filter("open twice").isEmpty());
    }

    // The window takes its new size and its parts re-flow before a picture
    // or a check: a label whose height follows its width is laid out again.
    void settlesAfterResize()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Every library and asset the instance needs is checked and downloaded "
                                                "again where it is missing or damaged."),
                                 &window);
        label->setWordWrap(true);
        layout->addWidget(label);
        layout->addStretch();
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(150, 300);
        QVERIFY(Gallery::settleLayout(&window));
        QCOMPARE(window.size(), QSize(150, 300));
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        const QStringList problems = Gallery::layoutProblems(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A box the window opens while it settles (a page's background fetch
    // failing), or any other dialog, is closed as a user would, and the
    // window settles on.
    void settlingClosesADialogOpenedMeanwhile_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("message box") << true;
        QTest::newRow("other dialog") << false;
    }
    void settlingClosesADialogOpenedMeanwhile()
    {
        QFETCH(bool, messageBox);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QDialog> dialog;
        bool opened = false;
        QTimer::singleShot(0, &window, [&] {
            opened = true;
            dialog = messageBox ? new QMessageBox(QMessageBox::Critical, QStringLiteral("Error"),
                                                  QStringLiteral("The fetch failed."), QMessageBox::Ok, &window)
                                : new QDialog(&window);
            openNotice(dialog);
        });
        window.resize(300, 300);
        QVERIFY(Gallery::settleLayout(&window));
        QVERIFY(opened);
        QVERIFY(!dialog || !dialog->isVisible());
    }

    // Each look the checks go through draws in its own colours: a primary
    // button takes the preset's colour, high contrast raises a muted label.
    void looksRecolourTheWindow()
    {
        QWidget window;
        auto* primary = new QPushButton(QStringLiteral("LAUNCH"), &window);
        primary->setProperty("primary", true);
        primary->setGeometry(0, 0, 160, 40);
        auto* muted = new QLabel(QStringLiteral("Last played"), &window);
        muted->setObjectName(QStringLiteral("quorvaleProfileStatus"));
        muted->setGeometry(0, 60, 160, 30);
        window.resize(200, 100);
        window.show();
        const auto buttonColour = [&] {
            QApplication::processEvents();
            return window.grab().toImage().pixelColor(12 * window.devicePixelRatio(), 20 * window.devicePixelRatio());
        };
        QSet<QRgb> colours;
        QSet<QRgb> labelColours;
        for (const Gallery::Look& look : Gallery::looks()) {
            Gallery::setLook(look);
            if (!look.highContrast)
                colours << buttonColour().rgb();
            labelColours << muted->palette().color(muted->foregroundRole()).rgb();
        }
        QCOMPARE(colours.size(), Gallery::appearancePresets().size());
        QVERIFY(labelColours.size() >= 2);
    }
};

QTEST_MAIN(WindowChecksTest)
#include "WindowChecksTest.moc"
