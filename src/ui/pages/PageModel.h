#pragma once

#include <QAbstractListModel>
#include <QList>

class BasePage;

// The pages of one container in provider order: their names, and line icons
// drawn for their ids in the theme's text colour.
class PageModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PageModel(QObject* parent = nullptr);

    void setPages(const QList<BasePage*>& list);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QList<BasePage*> pages;
};
