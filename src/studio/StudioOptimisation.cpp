/*
 * Opens the optimisation pages: two text reports and a table comparing three graphics presets. The
 * reports share one path, in which a busy job computes text from the game folder and its
 * continuation passes that text to a report page. The preset table is independent of the instance
 * and gets its values from a scratch folder that lives as long as the page.
 */
#include "studio/StudioOptimisation.h"

#include "game/MinecraftInstance.h"
#include "studio/OptimisationAdvice.h"
#include "studio/StudioKit.h"
#include "studio/ToolDialog.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

namespace {

// Free functions have no class to give a translation context, so the namespace's name serves as
// one; translations are found only under exactly this string.
QString tr(const char* text)
{
    return QCoreApplication::translate("Quorvale::Studio", text);
}

}  // namespace

void checklist(QWidget* parent, MinecraftInstance* instance)
{
    // Only the game path is captured, so the job does not depend on the instance staying alive.
    runBusy(parent, tr("Reading game options"), [game = instance->gameRoot()] { return optimizationChecklist(game); },
            [parent](const BusyOutcome& outcome) { report(parent, tr("Optimization checklist"), outcome.text); });
}

void shaderWarnings(QWidget* parent, MinecraftInstance* instance)
{
    runBusy(parent, tr("Reading shader settings"), [game = instance->gameRoot()] { return shaderPerformanceText(game); },
            [parent](const BusyOutcome& outcome) { report(parent, tr("Shader performance"), outcome.text); });
}

ToolDialog* buildPresetComparison(QWidget* parent)
{
    auto* dialog = new ToolDialog(parent, tr("Preset comparison"));
    dialog->setObjectName(QStringLiteral("presetComparison"));
    // Scratch game folders for the three presets, removed with the page.
    auto* scratch = new QTemporaryDir;
    // QTemporaryDir is not a QObject and cannot be a child of the dialog, so its deletion, which
    // also removes the folder, is tied to destroyed.
    QObject::connect(dialog, &QObject::destroyed, [scratch] { delete scratch; });
    const QList<QStringList> rows = scratch->isValid() ? presetComparisonRows(scratch->path()) : QList<QStringList>();
    const QStringList keys = presetComparisonKeys();
    auto* table = new QTableWidget(int(keys.size()), 4, dialog);
    table->setObjectName(QStringLiteral("presetTable"));
    table->setAccessibleName(tr("Preset comparison"));
    table->setHorizontalHeaderLabels({ tr("Setting"), tr("Balanced"), tr("Competitive"), tr("Extreme") });
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows as tall as the theme's items: the header's default height is the
    // plain style's, shorter than a padded item and its selection.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A table's Tab walks its cells round and round; the arrows do that here.
    table->setTabKeyNavigation(false);
    for (int row = 0; row < keys.size(); ++row) {
        // Rows and keys are matched by position. With 5 rows for 7 keys, the last two settings
        // read Unchanged in all three presets; without a valid scratch folder every setting does.
        const QStringList cells = row < rows.size() ? rows[row] : QStringList{ keys[row], tr("Unchanged"), tr("Unchanged"), tr("Unchanged") };
        for (int column = 0; column < 4; ++column) {
            // value() leaves a cell empty when a row has fewer than four entries, where an index
            // would be out of range.
            auto* item = new QTableWidgetItem(cells.value(column));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(row, column, item);
        }
    }
    dialog->layout->addWidget(table, 1);
    dialog->addText(
        tr("Unchanged settings keep the instance's current value. Presets are graphics choices; compare measured results before choosing."));
    dialog->doneButton();
    return dialog;
}

void presetComparison(QWidget* parent, MinecraftInstance*)
{
    openPage(buildPresetComparison(parent));
}

}  // namespace Quorvale::Studio
