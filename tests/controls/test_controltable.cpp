// The control table builder: rows made in order under their parents, named, each parent
// found among the rows above or the form itself.
#include "controls/controltable.h"

#include <QFrame>
#include <QLabel>
#include <gtest/gtest.h>

using namespace zorvik;

namespace {
// Each row's kind field holds one of these, and the build callback reads it to make a QFrame or a
// QLabel; Frame is 0 and Caption is 1.
enum Kind : int
{
    Frame,
    Caption,
};

// A row's parent is either the form's object name "Form" or a row named earlier in the table; only
// "Title" carries the two trailing texts, which the second test reads back as its hint and its
// caption.
constexpr controls::ControlRow Rows[] = {
    {"Outer", Frame, "Form", {0, 0, 100, 80}},
    {"Inner", Frame, "Outer", {10, 10, 50, 40}},
    {"Title", Caption, "Inner", {2, 2, 30, 12}, 0, u"Zapisz\r\nplik", u"Tytuł"},
    {"Side", Caption, "Form", {100, 0, 20, 80}},
};
} // namespace

TEST(ControlTable, RowsBecomeNamedChildrenOfTheirParentsInOrder)
{
    QWidget form;
    form.setObjectName(QStringLiteral("Form"));
    std::vector<std::pair<std::string, QWidget *>> made; // row name, parent given
    controls::ControlBuilder built(&form, Rows);
    // The callback gets each row with its parent already found and returns the widget it made;
    // widget(name) is later expected to give back that same pointer.
    built.build([&made](const controls::ControlRow &row, QWidget *parent) -> QWidget * {
        made.emplace_back(row.name, parent);
        QWidget *w = row.kind == Frame ? static_cast<QWidget *>(new QFrame(parent))
                                       : new QLabel(controls::captionOf(row), parent);
        w->setGeometry(row.place);
        return w;
    });
    ASSERT_EQ(made.size(), std::size(Rows));
    EXPECT_EQ(made[0], std::make_pair(std::string("Outer"), &form));
    // The parent given for Inner must be the very widget returned for Outer, so parents are found
    // among widgets built earlier.
    EXPECT_EQ(made[1], std::make_pair(std::string("Inner"), built.widget("Outer")));
    EXPECT_EQ(made[2], std::make_pair(std::string("Title"), built.widget("Inner")));
    EXPECT_EQ(made[3], std::make_pair(std::string("Side"), &form));
    for (const controls::ControlRow &row : Rows) {
        QWidget *w = built.widget(row.name);
        EXPECT_EQ(w->objectName(), QLatin1String(row.name));
        // findChild searches recursively, so Title, two levels below the form, is still found from
        // it.
        EXPECT_EQ(form.findChild<QWidget *>(QLatin1String(row.name)), w);
    }
    // A later sibling lies above an earlier one.
    const QObjectList order = form.children();
    // Outer and Side are both direct children of the form, and children() keeps creation order, so
    // Outer comes first.
    EXPECT_LT(order.indexOf(built.widget("Outer")), order.indexOf(built.widget("Side")));
    // The label shows the caption text, not the hint.
    EXPECT_EQ(built.get<QLabel>("Title")->text(), QStringLiteral("Tytuł"));
}

TEST(ControlTable, RowsAreFoundByNameWithTheirTexts)
{
    const controls::ControlRow *title = controls::findRow(Rows, u"Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->place, QRect(2, 2, 30, 12));
    EXPECT_EQ(controls::hintOf(*title), QStringLiteral("Zapisz\r\nplik"));
    EXPECT_EQ(controls::captionOf(*title), QStringLiteral("Tytuł"));
    const controls::ControlRow *outer = controls::findRow(Rows, u"Outer");
    ASSERT_NE(outer, nullptr);
    // A row without texts gives null QStrings, not empty ones.
    EXPECT_TRUE(controls::hintOf(*outer).isNull());
    EXPECT_TRUE(controls::captionOf(*outer).isNull());
    // An unknown name gives null, not a default row.
    EXPECT_EQ(controls::findRow(Rows, u"Missing"), nullptr);
}
