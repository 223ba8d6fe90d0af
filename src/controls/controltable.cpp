/*
 * Creates a form's widgets from its control table in row order and finds rows and built widgets by
 * name. build fills a widget list whose index matches the table's row index, and widget relies on
 * that to map a row name to its widget.
 */
#include "controltable.h"

#include <QWidget>

#include <cstring>

namespace zorvik::controls {

const ControlRow *findRow(ControlTable table, QAnyStringView name)
{
    for (const ControlRow &row : table) {
        if (QAnyStringView::equal(QLatin1StringView(row.name), name))
            return &row;
    }
    return nullptr;
}

ControlBuilder::ControlBuilder(QWidget *form, ControlTable table) : m_form(form), m_table(table) {}

void ControlBuilder::build(const Make &make)
{
    m_widgets.clear();
    m_widgets.reserve(m_table.size());
    const QByteArray formName = m_form->objectName().toLatin1();
    for (const ControlRow &row : m_table) {
        // A parent whose name equals the form's object name is the form. Any other parent must be
        // a row above, already built, or widget aborts the program.
        QWidget *parent =
            std::strcmp(row.parent, formName.constData()) == 0 ? m_form : widget(row.parent);
        QWidget *w = make(row, parent);
        Q_ASSERT(w && w->parentWidget() == parent);
        w->setObjectName(QLatin1String(row.name));
        m_widgets.push_back(w);
    }
}

QWidget *ControlBuilder::widget(const char *name) const
{
    // Only built rows are searched, so during build only rows above the current one are found;
    // with duplicate names the first row wins.
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        if (std::strcmp(m_table[i].name, name) == 0)
            return m_widgets[i];
    }
    qFatal("form %s has no control %s built", qPrintable(m_form->objectName()), name);
}

} // namespace zorvik::controls
