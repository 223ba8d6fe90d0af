#pragma once

// The list of the languages page: a list of items with check boxes in rows of a fixed
// height. The check box is made small enough to lie wholly inside such a row, and an item
// that the user cannot toggle (a disabled item) is drawn greyed, its check box too. Its
// view shows whole rows.

#include "platform/widgets/listbox.h"

namespace zorvik {

class TCheckListBox : public platform::ListBox
{
    Q_OBJECT
public:
    explicit TCheckListBox(int itemHeight, QWidget *parent = nullptr);

    // Where the check box of a row is drawn (and clicked), in the viewport.
    QRect checkRect(int row) const;
};

} // namespace zorvik
