/*
 * Declares the page widget that holds the FTB catalogue's list model and filter model beside the
 * pack and version picked from them. The models, the form and the dialog are held by pointer and
 * only forward declared, so including this header does not pull in theirs. FTB::Modpack is a value
 * member and needs its full definition here.
 */
#pragma once

#include "modpacks/ftb/FTBPackManifest.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"

#include <QModelIndex>
#include <QWidget>

class NewInstanceDialog;
namespace Net {
class Environment;
}

namespace Ftb {
class FilterModel;
class ListModel;
}  // namespace Ftb

// Modern FTB modpacks: a chosen pack and version become an install task for
// the new instance dialog.
class FtbPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    struct Services {
        Net::Environment* net = nullptr;
    };

    explicit FtbPage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~FtbPage() override;

    QString id() const override { return QStringLiteral("ftb"); }
    QString displayName() const override { return QStringLiteral("FTB"); }
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("FTB-platform"); }
    bool shouldDisplay() const override { return true; }
    void opened() override;
    void closed() override;
    void retranslate() override;

    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void suggestCurrent();

private slots:
    void triggerSearch();
    void onSortingSelectionChanged(QString selected);
    void onSelectionChanged(QModelIndex first, QModelIndex second);
    void onVersionSelectionChanged(QString selected);

private:
    // Incomplete in this header, so code that creates, deletes or looks into it has to stand where
    // the struct is defined.
    struct Form;

    Services m_services;
    Form* ui = nullptr;
    NewInstanceDialog* dialog = nullptr;
    Ftb::ListModel* listModel = nullptr;
    Ftb::FilterModel* filterModel = nullptr;
    // A copy of the pack, not an index, so it does not go stale when the model's rows are reset.
    FTB::Modpack selected;
    QString selectedVersion;
    bool initialised = false;
};
