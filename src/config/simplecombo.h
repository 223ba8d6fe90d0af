#pragma once

// A simple combo: a one-line edit above an always visible list. Picking a word in the
// list puts it into the edit. The list keeps itself sorted, without regard to case,
// in the Polish collation order (under every locale: the interface is Polish).

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace zorvik {

class TSimpleCombo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int EditHeight = 21;

    explicit TSimpleCombo(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QListWidget *list() const { return m_list; }

    QString text() const;
    // Sets the edit's text without raising changed.
    void setText(const QString &text);
    QStringList items() const;
    void setItems(QStringList items);
    // Adds a word in its sorted place; returns its index.
    int addItem(const QString &word);
    void removeItem(int index);
    int count() const;
    // The selected item (-1: none); selecting shows the word in the edit, and selecting
    // nothing clears it. Done by code, it does not raise changed.
    int itemIndex() const;
    void setItemIndex(int index);

signals:
    // The user typed in the edit or picked a word in the list.
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_edit;
    QListWidget *m_list;
    bool m_byCode = false;
};

} // namespace zorvik
