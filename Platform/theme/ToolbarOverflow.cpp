/*
 * Supplies rows for a GTK toolbar's overflow menu by answering each item's create-menu-proxy
 * signal. SetToolbarOverflowRow ties a heap-allocated pair of callbacks to that signal; when GTK
 * asks for the row, OnCreateMenuProxy calls describe and builds a new menu item, with a radio
 * submenu if there are choices. A click passes through OnRowActivated to picked.
 * GetToolbarOverflowLabels has GTK create the same rows and reads their texts.
 */
#include "Platform/theme/ToolbarOverflow.h"

#include <gtk/gtk.h>

namespace Platform {

namespace {

// Owned by the signal connection; the menu rows only borrow the pointer.
struct OverflowHandler {
    std::function<OverflowRow()> describe;
    std::function<void(int)> picked;
};

constexpr const char* kProxyId = "qel-overflow-row";
constexpr const char* kChoiceKey = "qel-overflow-choice";

// Searches depth first, the widget itself before its children, and returns the first toolbar met.
GtkToolbar* FindToolbar(GtkWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    if (GTK_IS_TOOLBAR(widget))
        return GTK_TOOLBAR(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkToolbar* found = nullptr;
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
        found = FindToolbar(GTK_WIDGET(child->data));
    // Frees only the list, which GTK made for this call; the children belong to their container.
    g_list_free(children);
    return found;
}

void OnRowActivated(GtkMenuItem* item, gpointer data)
{
    // A radio row is also activated when it loses its mark: only the row being chosen counts.
    if (GTK_IS_CHECK_MENU_ITEM(item) && !gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)))
        return;
    const auto* handler = static_cast<const OverflowHandler*>(data);
    // A row without a stored number reads as 0 and so gives -1; the first choice stores 1 and
    // gives 0.
    const int choice = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kChoiceKey)) - 1;
    if (handler->picked)
        handler->picked(choice);
}

GtkWidget* ChoicesMenu(const OverflowRow& row, OverflowHandler* handler)
{
    GtkWidget* menu = gtk_menu_new();
    GSList* group = nullptr;
    for (size_t i = 0; i < row.choices.size(); ++i) {
        GtkWidget* choice = gtk_radio_menu_item_new_with_label(group, row.choices[i].c_str());
        // Fetched again after each row, because adding a member changes the head of the group's
        // list.
        group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(choice));
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(choice), static_cast<int>(i) == row.chosen);
        g_object_set_data(G_OBJECT(choice), kChoiceKey, GINT_TO_POINTER(static_cast<int>(i) + 1));
        // Connected after the mark is set, so that building the list picks nothing.
        g_signal_connect(choice, "activate", G_CALLBACK(OnRowActivated), handler);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), choice);
    }
    gtk_widget_show_all(menu);
    return menu;
}

gboolean OnCreateMenuProxy(GtkToolItem* item, gpointer data)
{
    auto* handler = static_cast<OverflowHandler*>(data);
    // Without a describe callback the row is blank, enabled and has no choices.
    const OverflowRow row = handler->describe ? handler->describe() : OverflowRow();
    GtkWidget* proxy = gtk_menu_item_new_with_label(row.label.c_str());
    gtk_widget_set_sensitive(proxy, row.enabled);
    // A row with choices is not connected itself, so picked then receives only indexes from the
    // submenu, not -1.
    if (row.choices.empty())
        g_signal_connect(proxy, "activate", G_CALLBACK(OnRowActivated), handler);
    else
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(proxy), ChoicesMenu(row, handler));
    gtk_tool_item_set_proxy_menu_item(item, kProxyId, proxy);
    // TRUE tells GTK that the item's row has been provided, which stops its default handling.
    return TRUE;
}

// GLib calls this when the connection goes, for instance with the toolbar item.
void FreeHandler(gpointer data, GClosure*)
{
    delete static_cast<OverflowHandler*>(data);
}

} // namespace

bool SetToolbarOverflowRow(
    void* widget, int position, std::function<OverflowRow()> describe, std::function<void(int)> picked)
{
    GtkToolbar* toolbar = FindToolbar(static_cast<GtkWidget*>(widget));
    // Checked before the handler is allocated, so a refused call leaves nothing to free.
    if (toolbar == nullptr || position < 0 || position >= gtk_toolbar_get_n_items(toolbar))
        return false;
    GtkToolItem* item = gtk_toolbar_get_nth_item(toolbar, position);
    if (item == nullptr)
        return false;
    auto* handler = new OverflowHandler { std::move(describe), std::move(picked) };
    g_signal_connect_data(
        item, "create-menu-proxy", G_CALLBACK(OnCreateMenuProxy), handler, FreeHandler, static_cast<GConnectFlags>(0));
    return true;
}

std::vector<std::string> GetToolbarOverflowLabels(void* widget)
{
    std::vector<std::string> labels;
    GtkToolbar* toolbar = FindToolbar(static_cast<GtkWidget*>(widget));
    if (toolbar == nullptr)
        return labels;
    for (int position = 0; position < gtk_toolbar_get_n_items(toolbar); ++position) {
        GtkWidget* row = gtk_tool_item_retrieve_proxy_menu_item(gtk_toolbar_get_nth_item(toolbar, position));
        const char* text = GTK_IS_MENU_ITEM(row) ? gtk_menu_item_get_label(GTK_MENU_ITEM(row)) : nullptr;
        // An empty text still takes its place, so that an index in the result equals the item's
        // position.
        labels.emplace_back(text != nullptr ? text : "");
    }
    return labels;
}

} // namespace Platform
