/*
 * Strips a label's rim and gives it the shared ink.
 */
#include "Menus/RowTextStyle.h"

namespace RowTextStyle {

void apply(engine::LabelTTF* label)
{
    if (!label) {
        return;
    }
    label->disableOutline();
    label->setColor(kInk);
}

} // namespace RowTextStyle
