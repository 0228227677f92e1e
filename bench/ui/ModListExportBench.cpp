// Regenerates the export mod list dialog's preview for 1,000 mods: each fixed
// format with all extras (the rendered pane included for HTML and Markdown),
// and one keystroke into the template in Custom. Prints the median
// milliseconds of each and the cost per mod, in an offscreen window.
// Usage: ModListExportBench [rows] [rounds]   (rows is ignored: always 1,000 mods)

#include "BenchVerdict.h"

#include "content/Mod.h"
#include "ui/dialogs/ExportToModListDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Fills the export dialog with made-up mods and times how long it takes to regenerate its text,
// first per fixed format and then per character typed into the custom template. The dialog is
// driven through its own widgets, found by object name, so the work under test runs inside the
// setCurrentIndex() and insertPlainText() calls being timed. Medians keep a single slow sample
// from deciding, and each one is checked against its own limit.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Needs at least one value. With an even count it takes the upper of the two middle ones:
    // index 10 of 20.
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // At least three rounds, whatever is passed, so median() never gets an empty list.
    const int rounds = std::max(3, argc > 2 ? std::atoi(argv[2]) : 5);
    constexpr int modCount = 1000;

    // Owns the mods, while the dialog gets plain pointers. Declared before the dialog, it is
    // destroyed after it.
    std::vector<std::unique_ptr<Mod>> owned;
    QList<Mod*> mods;
    for (int i = 0; i < modCount; ++i) {
        auto mod = std::make_unique<Mod>(QFileInfo(QStringLiteral("/mods/mod-%1.jar").arg(i)));
        ModDetails details;
        details.modId = QStringLiteral("mod_%1").arg(i);
        details.name = QStringLiteral("Mod number %1 (part_%2)").arg(i).arg(i % 7);
        details.version = QStringLiteral("1.%1.%2").arg(i % 10).arg(i % 3);
        details.authors = { QStringLiteral("Author %1").arg(i % 13), QStringLiteral("Helper") };
        details.homeUrl = QStringLiteral("https://mods.invalid/mod-%1").arg(i);
        mod->setDetails(details);
        mods << mod.get();
        owned.push_back(std::move(mod));
    }

    ExportToModListDialog dialog({ nullptr }, QStringLiteral("Bench"), mods);
    dialog.show();
    for (const char* box : { "versionCheckBox", "authorsCheckBox", "urlCheckBox", "filenameCheckBox" })
        dialog.findChild<QCheckBox*>(box)->setChecked(true);
    auto* formats = dialog.findChild<QComboBox*>(QStringLiteral("formatComboBox"));
    auto* templ = dialog.findChild<QTextEdit*>(QStringLiteral("templateText"));
    QApplication::processEvents();

    bool met = true;
    const char* names[] = { "HTML", "Markdown", "Plaintext", "JSON", "CSV" };
    for (int format = 0; format < 5; ++format) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            // Selecting the current index again would signal no change, so the box first moves to
            // another format, outside the timer: to Markdown before HTML, to HTML before the
            // others.
            formats->setCurrentIndex(format == 0 ? 1 : 0);
            QElapsedTimer timer;
            timer.start();
            formats->setCurrentIndex(format);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double ms = median(times);
        std::printf("%s: %.2f ms, %.2f us per mod\n", names[format], ms, ms * 1000 / modCount);
        // &= does not short-circuit, so every format is judged and printed even after one has
        // missed its target.
        met &= benchVerdict(ms < 50, "%s preview for %d mods: %.2f ms (target under 50 ms)", names[format], modCount, ms);
    }

    // Index 5 is Custom. The switch happens before any timer starts, so only typing is measured.
    formats->setCurrentIndex(5);
    templ->moveCursor(QTextCursor::End);
    std::vector<double> keys;
    // Four keystrokes per round, 20 by default; the template grows by one character each time.
    for (int r = 0; r < rounds * 4; ++r) {
        QElapsedTimer timer;
        timer.start();
        templ->insertPlainText(QStringLiteral("x"));
        keys.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double key = median(keys);
    std::printf("template keystroke: %.2f ms, %.2f us per mod\n", key, key * 1000 / modCount);
    met &= benchVerdict(key < 20, "one template keystroke for %d mods: %.2f ms (target under 20 ms)", modCount, key);
    return met ? 0 : 2;
}
