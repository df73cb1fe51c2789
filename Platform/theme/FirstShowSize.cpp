/*
 * Overwrites the size GTK has stored for a window not yet realized, without running a layout.
 */
#include "Platform/theme/FirstShowSize.h"

#include <gtk/gtk.h>

namespace qel::platform {

void SetFirstShowSize(void* widget, int width, int height)
{
    GtkWidget* window = static_cast<GtkWidget*>(widget);
    if (!window || gtk_widget_get_visible(window) || gtk_widget_get_realized(window) || width < 2 || height < 2)
        return;
    // Read first so that the stored position survives; only the size changes.
    GtkAllocation allocation;
    gtk_widget_get_allocation(window, &allocation);
    allocation.width = width;
    allocation.height = height;
    gtk_widget_set_allocation(window, &allocation);
}

} // namespace qel::platform
