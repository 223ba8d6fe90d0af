/*
 * Joins a line edit and a list in one widget, with the edit on top and the list filling the rest.
 * Both user typing in the edit and user changes of the list's current row end in changed, and a
 * row change also copies the word into the edit. Every change the code makes to the list is
 * wrapped in m_byCode. The row-change handler then neither rewrites the edit nor raises changed.
 * Sorting and sorted insertion share one case-insensitive Polish collator, so the list's order
 * stays the collator's.
 */
#include "simplecombo.h"

#include <QCollator>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace zorvik {
namespace {
QCollator collator()
{
    // Polish order under every locale, as the rest of the interface is Polish.
    QCollator c{QLocale(QLocale::Polish, QLocale::Poland)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}
} // namespace

TSimpleCombo::TSimpleCombo(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("DictEdit"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("DictList"));
    m_list->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, &TSimpleCombo::changed);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // This is set while code edits the list. Clearing, inserting or removing can move the
        // current row, and that must not look like a user pick.
        if (m_byCode)
            return;
        m_edit->setText(row >= 0 ? m_list->item(row)->text() : QString());
        emit changed();
    });
}

QString TSimpleCombo::text() const
{
    return m_edit->text();
}

void TSimpleCombo::setText(const QString &text)
{
    m_edit->setText(text);
}

QStringList TSimpleCombo::items() const
{
    QStringList result;
    for (int i = 0; i < m_list->count(); ++i)
        result << m_list->item(i)->text();
    return result;
}

void TSimpleCombo::setItems(QStringList items)
{
    const QCollator c = collator();
    std::stable_sort(items.begin(), items.end(),
                     [&c](const QString &a, const QString &b) { return c.compare(a, b) < 0; });
    m_byCode = true;
    m_list->clear();
    m_list->addItems(items);
    m_byCode = false;
}

int TSimpleCombo::addItem(const QString &word)
{
    const QCollator c = collator();
    // This assumes the list is already in collator order, as setItems and addItem keep it. Equal
    // words go after: adding "Ala" to {"ala", "kot"} gives index 1.
    const QStringList all = items();
    // After the words that sort before it or equal to it.
    const auto place =
        std::upper_bound(all.begin(), all.end(), word,
                         [&c](const QString &a, const QString &b) { return c.compare(a, b) < 0; });
    const int index = static_cast<int>(place - all.begin());
    m_byCode = true;
    m_list->insertItem(index, word);
    m_byCode = false;
    return index;
}

void TSimpleCombo::removeItem(int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    m_byCode = true;
    // The current row is reset with the handler muted, so removing a word leaves the edit's text
    // and sends no changed.
    delete m_list->takeItem(index);
    m_list->setCurrentRow(-1);
    m_byCode = false;
}

int TSimpleCombo::count() const
{
    return m_list->count();
}

int TSimpleCombo::itemIndex() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A current row that is not selected counts as no selection.
    return item && item->isSelected() ? m_list->row(item) : -1;
}

void TSimpleCombo::setItemIndex(int index)
{
    m_byCode = true;
    if (index >= 0 && index < m_list->count()) {
        m_list->setCurrentRow(index);
        // The edit is filled here because m_byCode mutes the row-change handler that would do it
        // for a user pick.
        m_edit->setText(m_list->item(index)->text());
    } else {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
        m_edit->clear();
    }
    m_byCode = false;
}

void TSimpleCombo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_edit->setGeometry(0, 0, width(), EditHeight);
    // The list starts 2 pixels below the edit, and its height never goes negative.
    m_list->setGeometry(0, EditHeight + 2, width(), std::max(0, height() - EditHeight - 2));
}

} // namespace zorvik
