#pragma once

// Checks of a form against its control table, at the design size: every row made, named
// and parented as the table says and at its place; every control inside its parent;
// siblings overlapping only where the form means it, the upper one made later; every
// hint of the table shown as the control's tool tip.

#include "controls/controltable.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace zorvik::test {

// Two controls meant to overlap: the lower first.
using Overlap = std::pair<const char *, const char *>;

inline std::string rectText(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

inline QWidget *rowWidget(QWidget *form, const char *name)
{
    return form->findChild<QWidget *>(QLatin1String(name));
}

// The table itself: names unique, each parent the form or a row above, places not
// negative.
inline void expectWellFormedTable(const QWidget *form, controls::ControlTable table)
{
    std::set<std::string> seen;
    for (const controls::ControlRow &row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert(row.name).second) << "named twice";
        EXPECT_TRUE(seen.count(row.parent) || form->objectName() == QLatin1String(row.parent))
            << "parent " << row.parent << " is not made before";
        EXPECT_GE(row.place.x(), 0);
        EXPECT_GE(row.place.y(), 0);
        EXPECT_GE(row.place.width(), 0);
        EXPECT_GE(row.place.height(), 0);
    }
}

// Each row's control exists, under its parent and at its place. Controls that take the
// size of their text (`sizedToText`) are checked for their top left corner only.
inline void expectControlsAtTheirPlaces(QWidget *form, controls::ControlTable table,
                                        std::initializer_list<const char *> sizedToText = {})
{
    for (const controls::ControlRow &row : table) {
        SCOPED_TRACE(row.name);
        QWidget *control = rowWidget(form, row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(row.parent));
        bool textSized = false;
        for (const char *name : sizedToText)
            textSized = textSized || QLatin1String(name) == QLatin1String(row.name);
        if (textSized) {
            EXPECT_EQ(control->pos(), row.place.topLeft())
                << rectText(control->geometry()) << " for " << rectText(row.place);
        } else {
            EXPECT_EQ(control->geometry(), row.place)
                << rectText(control->geometry()) << " for " << rectText(row.place);
        }
    }
}

// Every control of the table lies inside its parent.
inline void expectControlsInsideTheirParents(QWidget *form, controls::ControlTable table)
{
    for (const controls::ControlRow &row : table) {
        const QWidget *control = rowWidget(form, row.name);
        ASSERT_NE(control, nullptr) << row.name;
        const QRect parent = control->parentWidget()->rect();
        // An empty control (an image not yet sized) lies inside when its corner does.
        const bool inside = control->geometry().isEmpty()
                                ? parent.adjusted(0, 0, 1, 1).contains(control->pos())
                                : parent.contains(control->geometry());
        EXPECT_TRUE(inside) << row.name << " at " << control->x() << "," << control->y() << " "
                            << control->width() << "x" << control->height() << " outside "
                            << row.parent << " " << parent.width() << "x" << parent.height();
    }
}

// Siblings overlap only as `meant`, and each meant pair does overlap with the upper
// control stacked above the lower one.
inline void expectOverlapsOnlyAsMeant(QWidget *form, controls::ControlTable table,
                                      std::initializer_list<Overlap> meant)
{
    auto isMeant = [&meant](const char *a, const char *b) {
        for (const Overlap &pair : meant) {
            if ((QLatin1String(pair.first) == QLatin1String(a) &&
                 QLatin1String(pair.second) == QLatin1String(b)) ||
                (QLatin1String(pair.first) == QLatin1String(b) &&
                 QLatin1String(pair.second) == QLatin1String(a)))
                return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            const controls::ControlRow &a = table[i];
            const controls::ControlRow &b = table[j];
            if (QLatin1String(a.parent) != QLatin1String(b.parent) || isMeant(a.name, b.name))
                continue;
            const QWidget *wa = rowWidget(form, a.name);
            const QWidget *wb = rowWidget(form, b.name);
            ASSERT_TRUE(wa && wb);
            EXPECT_FALSE(wa->geometry().intersects(wb->geometry()))
                << a.name << " at " << rectText(wa->geometry()) << " and " << b.name << " at "
                << rectText(wb->geometry()) << " overlap";
        }
    }
    for (const Overlap &pair : meant) {
        SCOPED_TRACE(std::string(pair.first) + " under " + pair.second);
        const QWidget *lower = rowWidget(form, pair.first);
        const QWidget *upper = rowWidget(form, pair.second);
        ASSERT_TRUE(lower && upper);
        ASSERT_EQ(lower->parentWidget(), upper->parentWidget());
        EXPECT_TRUE(lower->geometry().intersects(upper->geometry()));
        const QObjectList order = lower->parentWidget()->children();
        EXPECT_LT(order.indexOf(lower), order.indexOf(upper));
    }
}

// Each hint of the table is the control's hint as `hintOf` reads it, and its tool tip
// with plain line breaks.
inline void expectHintsShown(QWidget *form, controls::ControlTable table,
                             const std::function<QString(const QWidget *)> &hintOf)
{
    for (const controls::ControlRow &row : table) {
        if (!row.hint)
            continue;
        SCOPED_TRACE(row.name);
        const QWidget *control = rowWidget(form, row.name);
        ASSERT_NE(control, nullptr);
        const QString hint = controls::hintOf(row);
        EXPECT_EQ(hintOf(control), hint);
        QString tip = hint;
        tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        EXPECT_EQ(control->toolTip(), tip);
    }
}

} // namespace zorvik::test
