#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QTreeView;

// Grows chosen columns of a tree view to what their header and the rows in
// view need, once the model's load has settled: at most once per event-loop
// turn, never per row, and never narrowing a column under the user's eyes.
// Measuring every row of a long list at each change of it holds the window.
// The tree's own fit-to-contents columns are bounded to the rows in view too.
// The columns stop growing once the user sizes one of them; each drag or
// double click on the header that changed a section is reported once.
class RowsInViewColumnSizer : public QObject {
    Q_OBJECT
public:
    struct Rules {
        // The columns grown here.
        std::function<bool(int column)> grows;
        // The load has ended (no scan or read of rows still running).
        std::function<bool()> settled;
    };

    // The tree and its model must be set; the sizer watches the tree's model.
    RowsInViewColumnSizer(QTreeView* tree, Rules rules, QObject* parent = nullptr);

    // The load may have ended: the columns are fitted when a change is due.
    void settledMaybe();

signals:
    // The user changed a section with the mouse (once per drag or double click).
    void userChangedLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitLater();
    void fitIfSettled();
    void fit();
    void sectionResized(int column);

    QTreeView* m_tree;
    Rules m_rules;
    QTimer m_fitTimer;
    bool m_fitDue = true;
    bool m_fitting = false;
    bool m_userSized = false;
    // A mouse button is down on the header, and a section changed meanwhile.
    bool m_userResizing = false;
    bool m_layoutChanged = false;
};
