#pragma once

// A form's controls as data: one row per control with its name, kind, parent, design
// place, caption, hint and anchored edges, and a builder that turns the rows into
// widgets. The rows are in creation order, which is also the stacking order of
// siblings: a later control lies above an earlier one.

#include <QAnyStringView>
#include <QRect>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QWidget;

namespace zorvik::controls {

struct ControlRow
{
    const char *name;
    // The form's own kind of widget (an enum of the form).
    int kind;
    // The name of a row above, or of the form itself.
    const char *parent;
    // Left, top, width and height in the parent's client area at the design size.
    QRect place;
    // Edges that keep their distance to the parent's same edge when it is resized
    // (checkwin/anchors.h); 0 for a control placed once or docked by its form.
    unsigned anchors = 0;
    // The hint (tool tip) as written, "\r\n" or "\r" for line breaks; null for none.
    const char16_t *hint = nullptr;
    // The caption or title as written, line breaks as in hints; null for none.
    const char16_t *caption = nullptr;
};

using ControlTable = std::span<const ControlRow>;

// The row named `name`, or null.
const ControlRow *findRow(ControlTable table, QAnyStringView name);

inline QString captionOf(const ControlRow &row)
{
    return row.caption ? QString::fromUtf16(row.caption) : QString();
}
inline QString hintOf(const ControlRow &row)
{
    return row.hint ? QString::fromUtf16(row.hint) : QString();
}

// Makes the widgets of a table on its form, row by row. `make` creates the widget of
// a row as a child of the parent given, places it and gives it the caption, the hint
// and the properties of its kind; the builder finds the parent, names the widget and
// keeps it for the rows below.
class ControlBuilder
{
public:
    using Make = std::function<QWidget *(const ControlRow &row, QWidget *parent)>;

    ControlBuilder(QWidget *form, ControlTable table);
    void build(const Make &make);
    // The widget of the row `name`; a name not in the table is a programming error.
    QWidget *widget(const char *name) const;
    template <typename T> T *get(const char *name) const { return static_cast<T *>(widget(name)); }

private:
    QWidget *m_form;
    ControlTable m_table;
    std::vector<QWidget *> m_widgets; // by row
};

} // namespace zorvik::controls
