// Theme switching and theme manager start-up.
//
// Switch: an offscreen window of 500 mixed widgets under a fixture sheet of
// about 200 rules. ThemeManager::setApplicationTheme alternates "dark" and
// "bright"; each switch drains the events and grabs the window. The reference
// is plain Qt setting the same final style, palette and sheet directly, in the
// same run. Target: the manager's median at most 2x the reference's.
//
// Construction: a data folder of 50 widget themes, 10 icon themes and 200 cat
// pictures; the median of warm constructions must stay under 100 ms.

#include "BenchVerdict.h"

#include "appearance/Appearance.h"
#include "instances/InstanceServices.h"
#include "ui/themes/ThemeManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Fills a grid of 25 rows by 20 columns, and also divides the printed medians into microseconds
// per widget.
constexpr int widgetCount = 500;
const int rounds = benchSize(7, 1);

// About 200 rules, as a shell style sheet has.
QString fixtureSheet()
{
    // Ten types by five states by four variants give exactly 200 rules; the empty state yields a
    // rule without a pseudo-class.
    QString sheet;
    const char* types[] = { "QPushButton", "QLabel", "QLineEdit", "QCheckBox", "QComboBox", "QListWidget", "QProgressBar",
                            "QToolButton", "QGroupBox", "QScrollBar" };
    const char* states[] = { "", ":hover", ":pressed", ":disabled", ":focus" };
    // Numbers the rules 0 to 199 so that each gets its own colours: rule 0 is #303030 on #101010,
    // rule 1 is #313233 on #131211. The remainder is taken before the sum and stays below
    // 0xcfcfcf, so the largest result is 0xfffffe and six hex digits are always enough.
    int n = 0;
    for (const char* type : types)
        for (const char* state : states)
            for (int variant = 0; variant < 4; ++variant, ++n)
                sheet += QStringLiteral("%1%2[quorvaleVariant=\"%3\"] { color: #%4; background: #%5; border-radius: %6px; }\n")
                             .arg(QLatin1String(type), QLatin1String(state))
                             .arg(variant)
                             .arg(0x303030 + n * 0x010203 % 0xcfcfcf, 6, 16, QLatin1Char('0'))
                             .arg(0x101010 + n * 0x030201 % 0xcfcfcf, 6, 16, QLatin1Char('0'))
                             .arg(variant * 2);
    return sheet;
}

// Builds the window both sides of the comparison switch. Seven widget kinds take turns, so each
// kind appears 71 or 72 times, and the caller owns the window and through it every widget.
std::unique_ptr<QWidget> mixedWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(window.get());
    for (int i = 0; i < widgetCount; ++i) {
        QWidget* widget = nullptr;
        switch (i % 7) {
        case 0: widget = new QPushButton(QStringLiteral("Button %1").arg(i)); break;
        case 1: widget = new QLabel(QStringLiteral("Label %1").arg(i)); break;
        case 2: widget = new QLineEdit(QStringLiteral("Edit %1").arg(i)); break;
        case 3: widget = new QCheckBox(QStringLiteral("Check %1").arg(i)); break;
        case 4: {
            auto* combo = new QComboBox;
            combo->addItems({ "one", "two" });
            widget = combo;
            break;
        }
        case 5: {
            auto* bar = new QProgressBar;
            // Varies the fill from bar to bar while staying within the default range of 0 to 100:
            // widget 103 shows 3.
            bar->setValue(i % 100);
            widget = bar;
            break;
        }
        default: {
            auto* list = new QListWidget;
            list->addItems({ "a", "b", "c" });
            widget = list;
            break;
        }
        }
        // The sheet's selectors compare this property with the strings "0" to "3". Since 7 and 4
        // share no factor, every widget kind meets all four variants.
        widget->setProperty("quorvaleVariant", QString::number(i % 4));
        // The widgets are made without a parent; the grid hands them to the window, which deletes
        // them with itself.
        grid->addWidget(widget, i / 20, i % 20);
    }
    window->resize(2400, 1400);
    window->show();
    return window;
}

// Takes a copy, so the caller's times keep their order. Needs at least one value; seven values
// give the fourth smallest, and an even count gives the upper of the middle two.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of each of `rounds` switches, after one untimed warm-up pair.
std::vector<double> timeSwitches(QWidget& window, const std::function<void(int)>& apply)
{
    std::vector<double> times;
    // The index starts at -2 so that the warm-up goes through both themes: -2 % 2 is 0 and picks
    // dark, -1 % 2 is -1, which counts as true and picks bright. Timed round 0 then starts at dark
    // again.
    for (int i = -2; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        apply(i);
        // Changes of style and sheet leave posted events behind; handling them here puts that work
        // inside the timed span.
        QApplication::processEvents();
        // Renders the whole window into a pixmap that is thrown away, so the cost of painting with
        // the new theme is measured too.
        window.grab();
        if (i >= 0)
            times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

void writeFile(const QString& path, const QByteArray& data)
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
}

// All paths here are relative, so the current directory must already be the temporary folder.
void fillDataFolder()
{
    for (int i = 0; i < 50; ++i) {
        const QString folder = QStringLiteral("themes/theme%1/").arg(i);
        // Even numbers become JSON themes with a separate style sheet, odd numbers a lone
        // style.qss: 25 of each.
        if (i % 2 == 0) {
            writeFile(folder + "theme.json",
                      QStringLiteral("{\"name\": \"Theme %1\", \"widgets\": \"Fusion\", \"colors\": {\"Window\": \"#203040\", "
                                     "\"Text\": \"#eeeeee\"}, \"logColors\": {\"Error\": \"#ff0000\"}}")
                          .arg(i)
                          .toUtf8());
            writeFile(folder + "themeStyle.css", fixtureSheet().toUtf8());
        } else {
            writeFile(folder + "style.qss", fixtureSheet().toUtf8());
        }
    }
    for (int i = 0; i < 10; ++i) {
        const QString folder = QStringLiteral("iconthemes/icons%1/").arg(i);
        writeFile(folder + "index.theme",
                  QStringLiteral("[Icon Theme]\nName=Icons %1\nDirectories=scalable\n\n[scalable]\nSize=48\nType=Scalable\n")
                      .arg(i)
                      .toUtf8());
        for (const char* name : { "settings", "star", "bug" })
            writeFile(folder + "scalable/" + name + ".svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"9\"/></svg>");
    }
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    for (int i = 0; i < 200; ++i) {
        // Cats 0 to 99 lie directly in catpacks; 100 to 199 go in twenties to set5 up to set9, for
        // example cat 137 to set6.
        const QString folder = i < 100 ? QStringLiteral("catpacks/") : QStringLiteral("catpacks/set%1/").arg(i / 20);
        QDir().mkpath(folder);
        picture.save(folder + QStringLiteral("cat%1.png").arg(i));
    }
    // Numbering from 10 puts these manifests in set10 to set14, apart from the folders that hold
    // pictures.
    for (int i = 0; i < 5; ++i)
        writeFile(QStringLiteral("catpacks/set%1/catpack.json").arg(10 + i).toUtf8(),
                  "{\"name\": \"Pack\", \"default\": \"\", \"variants\": [{\"path\": \"a.png\", \"startTime\": {}, "
                  "\"endTime\": {}}]}");
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The "[Theme]" lines would swamp the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir data;
    // The relative paths of fillDataFolder resolve against this folder, which is removed when data
    // goes out of scope.
    QDir::setCurrent(data.path());
    fillDataFolder();

    bool met = true;
    {
        // One untimed construction takes the first-use costs, so that the timed ones are warm.
        ThemeManager warmUp(InstanceServices::get()->settings());
    }
    std::vector<double> construction;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        ThemeManager manager(InstanceServices::get()->settings());
        // The time is read while the manager still exists, so its destruction is not counted.
        construction.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double built = median(construction);
    std::printf("manager construction (50 themes, 10 icon themes, 200 cats): median %.1f ms\n", built);
    // Using &= rather than a short-circuit lets every verdict be worked out and reported even
    // after one has failed.
    met &= benchVerdict(built < 100.0, "manager construction %.1f ms (target: under 100 ms)", built);

    // This manager stays alive for all switches, and its construction lies outside their timing.
    ThemeManager manager(InstanceServices::get()->settings());
    auto window = mixedWindow();
    const QString sheet = fixtureSheet();
    // The shell's sheet arrives through the appearance seam after every switch;
    // until the shell exists the fixture sheet stands in for it, on both sides.
    const std::vector<double> themed = timeSwitches(*window, [&](int i) {
        // The warm-up and even rounds choose as timeSwitches counts: any odd index, negative ones
        // included, gives bright.
        manager.setApplicationTheme(i % 2 ? QStringLiteral("bright") : QStringLiteral("dark"), false);
        qApp->setStyleSheet(sheet);
    });
    // Both themes end in the appearance palette, which the seam sets last.
    const std::vector<double> plain = timeSwitches(*window, [&](int) {
        // The application takes ownership of the style and deletes the one before, so each round
        // needs a newly created one.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(Quorvale::Appearance::palette());
        qApp->setStyleSheet(sheet);
    });
    const double themedMs = median(themed);
    const double plainMs = median(plain);
    std::printf("theme switch, %d widgets: manager median %.1f ms (%.0f us per widget), plain Qt median %.1f ms "
                "(%.0f us per widget)\n",
                widgetCount, themedMs, themedMs * 1000 / widgetCount, plainMs, plainMs * 1000 / widgetCount);
    // With medians of 36 ms and 20 ms the ratio is 1.80 and the target is met.
    met &= benchVerdict(themedMs <= 2 * plainMs, "theme switch %.2fx plain Qt (target: at most 2x)", themedMs / plainMs);
    return met ? 0 : 2;
}
