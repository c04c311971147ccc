#include "app/WindowStart.h"

#include "ui/form/Unit1.h"

void ShowWindowWithLook(TForm1& form, const QString& look)
{
    // Shown first, so that a box about the look has the window under it.
    form.show();
    if (!look.isEmpty())
        form.OpenLook(look);
}
