#pragma once

#include <QTreeView>

// The tree view of the version choosers (and of the accounts list). With no
// rows it paints a placeholder text instead of the empty table and exposes
// that text as its accessible description.
class VersionListView : public QTreeView {
    Q_OBJECT
public:
    // Mode 2 shows the error text, every other value the empty-list text.
    enum EmptyMode { Empty, String, ErrorString };

    explicit VersionListView(QWidget* parent = nullptr);

    void setEmptyString(const QString& text);
    void setEmptyErrorString(const QString& text);
    void setEmptyMode(EmptyMode mode);

    void setModel(QAbstractItemModel* model) override;
    void reset() override;

protected:
    bool event(QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString placeholderText() const;
    void updateEmptyViewPort();
    void paintPlaceholder(QPaintEvent* event);

    int m_itemCount = 0;
    QString m_emptyString;
    QString m_emptyErrorString;
    EmptyMode m_emptyMode = Empty;
    bool m_customEmptyString = false;
};
