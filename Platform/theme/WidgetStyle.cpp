#include "Platform/theme/WidgetStyle.h"

#include <gtk/gtk.h>

namespace {

// The provider a widget carries from us, kept as object data so that it goes with the widget.
constexpr const char* kProviderKey = "qel-style-provider";
constexpr const char* kSheetKey = "qel-style-sheet";

// Above the desktop theme and the toolkit's own per-window colours.
constexpr guint kPriority = GTK_STYLE_PROVIDER_PRIORITY_USER;

void Restyle(GtkWidget* widget, GtkCssProvider* provider);

void RestyleChild(GtkWidget* child, gpointer provider)
{
    Restyle(child, static_cast<GtkCssProvider*>(provider));
}

void Restyle(GtkWidget* widget, GtkCssProvider* provider)
{
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    auto* previous = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(widget), kProviderKey));
    if (previous != nullptr)
        gtk_style_context_remove_provider(context, previous);
    if (provider != nullptr) {
        gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), kPriority);
        g_object_set_data_full(G_OBJECT(widget), kProviderKey, g_object_ref(provider), g_object_unref);
    } else {
        g_object_set_data(G_OBJECT(widget), kProviderKey, nullptr);
    }
    // A provider on a widget's own context reaches only that widget: the parts that are widgets of their own
    // (a toolbar's buttons, a combo box's button) need it as well.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), RestyleChild, provider);
    gtk_widget_queue_draw(widget);
}

} // namespace

namespace Platform {

bool SetWidgetStyleSheet(void* handle, const std::string& css)
{
    if (handle == nullptr || !GTK_IS_WIDGET(handle))
        return false;
    auto* widget = GTK_WIDGET(handle);
    if (css.empty()) {
        Restyle(widget, nullptr);
        g_object_set_data(G_OBJECT(widget), kSheetKey, nullptr);
        return true;
    }
    // A fresh provider each time: a sheet reloaded in place does not always repaint what it changed.
    GtkCssProvider* provider = gtk_css_provider_new();
    GError* error = nullptr;
    if (!gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()), &error)) {
        g_clear_error(&error);
        g_object_unref(provider);
        return false;
    }
    Restyle(widget, provider);
    g_object_unref(provider);
    g_object_set_data_full(G_OBJECT(widget), kSheetKey, g_strdup(css.c_str()), g_free);
    return true;
}

std::string GetWidgetStyleSheet(void* handle)
{
    if (handle == nullptr || !GTK_IS_WIDGET(handle))
        return std::string();
    const auto* sheet = static_cast<const char*>(g_object_get_data(G_OBJECT(handle), kSheetKey));
    return sheet == nullptr ? std::string() : std::string(sheet);
}

} // namespace Platform
