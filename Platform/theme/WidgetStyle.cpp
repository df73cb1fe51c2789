#include "Platform/theme/WidgetStyle.h"

#include <gtk/gtk.h>

namespace {

constexpr const char* kSheetKey = "qel-style-sheet";

// Above the desktop theme and the toolkit's own per-window colours.
constexpr guint kPriority = GTK_STYLE_PROVIDER_PRIORITY_USER;

// A widget inside one that was given a sheet may carry a sheet of its own as well (a field on a notebook page):
// each widget's provider is kept under a key of its own, so that giving one a new sheet leaves the other's alone.
std::string ProviderKey(GtkWidget* owner)
{
    char key[48];
    g_snprintf(key, sizeof key, "qel-style-provider-%p", static_cast<void*>(owner));
    return key;
}

struct Restyling {
    const std::string& key;
    GtkCssProvider* provider; // null: take the owner's provider away
};

void Restyle(GtkWidget* widget, const Restyling& restyling);

void RestyleChild(GtkWidget* child, gpointer restyling)
{
    Restyle(child, *static_cast<const Restyling*>(restyling));
}

void Restyle(GtkWidget* widget, const Restyling& restyling)
{
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    const char* key = restyling.key.c_str();
    auto* previous = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(widget), key));
    if (previous != nullptr)
        gtk_style_context_remove_provider(context, previous);
    if (restyling.provider != nullptr) {
        gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(restyling.provider), kPriority);
        g_object_set_data_full(G_OBJECT(widget), key, g_object_ref(restyling.provider), g_object_unref);
    } else {
        g_object_set_data(G_OBJECT(widget), key, nullptr);
    }
    // A provider on a widget's own context reaches only that widget: the parts that are widgets of their own
    // (a toolbar's buttons, a combo box's button) need it as well.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), RestyleChild, const_cast<Restyling*>(&restyling));
    gtk_widget_queue_draw(widget);
}

} // namespace

namespace Platform {

bool SetWidgetStyleSheet(void* handle, const std::string& css)
{
    if (handle == nullptr || !GTK_IS_WIDGET(handle))
        return false;
    auto* widget = GTK_WIDGET(handle);
    const std::string key = ProviderKey(widget);
    if (css.empty()) {
        Restyle(widget, Restyling { key, nullptr });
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
    Restyle(widget, Restyling { key, provider });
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
