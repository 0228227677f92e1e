#pragma once

#include <QIdentityProxyModel>
#include <QStringList>

// Adds a check box to every row of its source. A row's state is keyed by its
// display text, so rows with equal texts share it, and a checked text stays
// checked after its row leaves the source.
class CheckComboModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The checked texts in the order they were checked, each once.
    QStringList checked() const { return m_checked; }

signals:
    void checkStateChanged();

private:
    QStringList m_checked;
};
