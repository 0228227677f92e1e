#pragma once

#include "ui/pages/BasePageContainer.h"

#include <QList>
#include <QString>
#include <QWidget>

class BasePage;
class BasePageProvider;
class PageEntryFilterModel;
class PageModel;
class PageView;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QModelIndex;
class QStackedLayout;
class QToolButton;

// The paged body of the instance, settings and download windows: a header
// (caption, category search, section picker), a strip of page tabs and a
// canvas showing one page at a time. The instance window switches it to the
// workspace shell, which lists the pages in four groups under tabs.
class PageContainer : public QWidget, public BasePageContainer {
    Q_OBJECT
public:
    explicit PageContainer(BasePageProvider* provider, QString defaultId = QString(), QWidget* parent = nullptr);
    ~PageContainer() override;

    bool requestClose() override;
    bool selectPage(const QString& id) override;
    BasePage* selectedPage() const override;
    BasePage* getPage(const QString& id) override;
    void refreshContainer() override;
    virtual void setParentContainer(BasePageContainer* container);

    // Every page in provider order, hidden ones included.
    QList<BasePage*>& getPages();

    // Applies every page in order; false at the first that refuses.
    bool saveAll();
    // saveAll(), then the current page is told it closes; false closes nothing.
    bool prepareToClose();

    // A host's button row under the pages.
    void addButtons(QWidget* buttons);
    void addButtons(QLayout* buttons);
    void setSidePanelStyle(bool on);

    // Turns on the workspace shell with title over the caption; once only.
    void enableWorkspaceShell(QString title);
    void setWorkspaceGroup(int group);

signals:
    void selectedPageChanged(BasePage* previous, BasePage* selected);

public slots:
    void help();
    void currentChanged(const QModelIndex& current);
    // row is a row of the page list, or -1 for none.
    void showPage(int row);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    // Sends the hidden pages from index on, one per event-loop turn, the
    // moves and resizes they missed while hidden.
    void settleHiddenPages(int index);
    bool hiddenPagesSettling = false;
    void retranslateOwnTexts();
    void retranslateAll();
    void makeFirstRowCurrent();
    void rebuildSectionPicker();
    void jumpToSection(int index);

    BasePageContainer* parentContainer = nullptr;
    BasePage* activePage = nullptr;
    PageEntryFilterModel* filterModel = nullptr;
    PageModel* pageModel = nullptr;
    QStackedLayout* stackLayout = nullptr;
    PageView* pageStrip = nullptr;
    QLabel* captionLabel = nullptr;
    QGridLayout* gridLayout = nullptr;
    QWidget* groupBar = nullptr;
    int activeGroup = -1;

    QFrame* canvas = nullptr;
    QFrame* header = nullptr;
    QHBoxLayout* headerLayout = nullptr;
    QLabel* versionTag = nullptr;
    QLineEdit* categorySearch = nullptr;
    QComboBox* sectionPicker = nullptr;
    QList<QToolButton*> workspaceTabs;
};
