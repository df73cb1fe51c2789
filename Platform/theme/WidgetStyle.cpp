#include "Platform/theme/WidgetStyle.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// On a shared provider: its sheet's text, the key it has in the table of shared providers. A widget finds its sheet
// through the provider it carries as its own, so the text is kept once per sheet, not once per widget.
constexpr const char* kSheetKey = "qel-style-sheet";

// Above the desktop theme and the toolkit's own per-window colours.
constexpr guint kPriority = GTK_STYLE_PROVIDER_PRIORITY_USER;

// A widget inside one that was given a sheet may carry a sheet of its own as well (a field on a notebook page):
// each widget keeps the providers it was given by owner, so that giving one a new sheet leaves the other's alone.
// One list per widget under one key: a key per owner would make a name the toolkit keeps for the program's life
// for every widget ever styled.
constexpr const char* kProvidersKey = "qel-style-providers";

struct OwnedProvider {
    const GtkWidget* owner;
    GtkCssProvider* provider; // one reference, held while the widget carries it
};

using OwnedProviders = std::vector<OwnedProvider>;

void ReleaseProviders(gpointer data)
{
    auto* providers = static_cast<OwnedProviders*>(data);
    for (const OwnedProvider& owned : *providers)
        g_object_unref(owned.provider);
    delete providers;
}

OwnedProviders* ProvidersOf(GtkWidget* widget, bool create)
{
    auto* providers = static_cast<OwnedProviders*>(g_object_get_data(G_OBJECT(widget), kProvidersKey));
    if (providers == nullptr && create) {
        providers = new OwnedProviders;
        g_object_set_data_full(G_OBJECT(widget), kProvidersKey, providers, ReleaseProviders);
    }
    return providers;
}

// The widgets given the same sheet share one provider: a page themes hundreds of labels, fields and boxes with
// a handful of sheets, and each provider holds its sheet parsed. The widgets hold the references; a provider no
// widget carries any longer goes, and leaves the table.
std::map<std::string, GtkCssProvider*>& SharedProviders()
{
    // Never destroyed: a provider that outlives the program's static objects still leaves the table at its end.
    static auto* providers = new std::map<std::string, GtkCssProvider*>;
    return *providers;
}

void ForgetSharedProvider(gpointer sheet, GObject*)
{
    const std::string css = *static_cast<const std::string*>(sheet);
    SharedProviders().erase(css);
}

// The provider of the sheet with a reference for the caller; null for a sheet that does not parse.
GtkCssProvider* SharedProvider(const std::string& css)
{
    auto& providers = SharedProviders();
    if (const auto found = providers.find(css); found != providers.end())
        return GTK_CSS_PROVIDER(g_object_ref(found->second));
    GtkCssProvider* provider = gtk_css_provider_new();
    GError* error = nullptr;
    if (!gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()), &error)) {
        g_clear_error(&error);
        g_object_unref(provider);
        return nullptr;
    }
    const auto added = providers.emplace(css, provider).first;
    auto* sheet = const_cast<std::string*>(&added->first);
    g_object_set_data(G_OBJECT(provider), kSheetKey, sheet);
    g_object_weak_ref(G_OBJECT(provider), ForgetSharedProvider, sheet);
    return provider;
}

struct Restyling {
    const GtkWidget* owner;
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
    if (OwnedProviders* providers = ProvidersOf(widget, restyling.provider != nullptr)) {
        const auto previous = std::find_if(providers->begin(), providers->end(),
            [&restyling](const OwnedProvider& owned) { return owned.owner == restyling.owner; });
        if (previous != providers->end()) {
            gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(previous->provider));
            GtkCssProvider* released = previous->provider;
            providers->erase(previous);
            g_object_unref(released);
        }
        if (restyling.provider != nullptr) {
            gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(restyling.provider), kPriority);
            providers->push_back({ restyling.owner, GTK_CSS_PROVIDER(g_object_ref(restyling.provider)) });
        }
    }
    // A provider on a widget's own context reaches only that widget: the parts that are widgets of their own
    // (a toolbar's buttons, a combo box's button) need it as well.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), RestyleChild, const_cast<Restyling*>(&restyling));
    gtk_widget_queue_draw(widget);
}

} // namespace

namespace Platform {

void UseCompactNotebookTabs()
{
    static bool done = false;
    GdkScreen* screen = gdk_screen_get_default();
    if (done || screen == nullptr)
        return;
    done = true;
    static const char kTabs[] = "notebook > header.top > tabs > tab { padding: 4px 7px; min-width: 0; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, kTabs, -1, nullptr))
        gtk_style_context_add_provider_for_screen(
            screen, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

bool SetWidgetStyleSheet(void* handle, const std::string& css)
{
    if (handle == nullptr || !GTK_IS_WIDGET(handle))
        return false;
    auto* widget = GTK_WIDGET(handle);
    if (css.empty()) {
        Restyle(widget, Restyling { widget, nullptr });
        return true;
    }
    // Another provider than the widget's previous one (or the same one taken away and given again): a sheet
    // reloaded in place does not always repaint what it changed.
    GtkCssProvider* provider = SharedProvider(css);
    if (provider == nullptr)
        return false;
    Restyle(widget, Restyling { widget, provider });
    g_object_unref(provider);
    return true;
}

std::string GetWidgetStyleSheet(void* handle)
{
    if (handle == nullptr || !GTK_IS_WIDGET(handle))
        return std::string();
    const OwnedProviders* providers = ProvidersOf(GTK_WIDGET(handle), false);
    if (providers == nullptr)
        return std::string();
    const auto own = std::find_if(providers->begin(), providers->end(),
        [handle](const OwnedProvider& owned) { return owned.owner == handle; });
    if (own == providers->end())
        return std::string();
    // The widget holds a reference to its provider, which keeps the provider's entry in the table, and its text.
    const auto* sheet = static_cast<const std::string*>(g_object_get_data(G_OBJECT(own->provider), kSheetKey));
    return sheet == nullptr ? std::string() : *sheet;
}

size_t SharedStyleSheetCount()
{
    return SharedProviders().size();
}

namespace {

// Asking a widget's style for a value brings the style up to date now, with the fades allowed at this moment.
void SettleStyles(GtkWidget* widget)
{
    GdkRGBA colour;
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    gtk_style_context_get_color(context, gtk_style_context_get_state(context), &colour);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget), [](GtkWidget* child, gpointer) { SettleStyles(child); }, nullptr);
}

// The fades are off while this lives, as they were before afterwards.
class FadesHeldBack {
public:
    FadesHeldBack()
        : m_settings(gtk_settings_get_default())
    {
        if (m_settings)
            g_object_get(m_settings, "gtk-enable-animations", &m_enabled, nullptr);
        if (m_enabled)
            g_object_set(m_settings, "gtk-enable-animations", FALSE, nullptr);
    }
    ~FadesHeldBack()
    {
        if (m_enabled)
            g_object_set(m_settings, "gtk-enable-animations", TRUE, nullptr);
    }
    FadesHeldBack(const FadesHeldBack&) = delete;
    FadesHeldBack& operator=(const FadesHeldBack&) = delete;
    bool Enabled() const { return m_enabled; }

private:
    GtkSettings* m_settings;
    gboolean m_enabled = FALSE;
};

unsigned g_desktopLookGeneration = 0;

void CountDesktopLookChange(GObject*, GParamSpec*, gpointer)
{
    ++g_desktopLookGeneration;
}

} // namespace

void BuildWithoutStyleFades(void* widget, const std::function<void()>& build)
{
    const FadesHeldBack held;
    build();
    if (held.Enabled() && widget)
        SettleStyles(GTK_WIDGET(widget));
}

unsigned DesktopLookGeneration()
{
    static bool watching = false;
    if (watching)
        return g_desktopLookGeneration;
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return g_desktopLookGeneration;
    // Only these: the program itself turns the fades (another setting) off and on around every page it builds.
    for (const char* signal : { "notify::gtk-font-name", "notify::gtk-theme-name", "notify::gtk-xft-dpi",
             "notify::gtk-application-prefer-dark-theme" })
        g_signal_connect(settings, signal, G_CALLBACK(CountDesktopLookChange), nullptr);
    watching = true;
    return g_desktopLookGeneration;
}

} // namespace Platform
