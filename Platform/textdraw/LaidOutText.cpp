#include "Platform/textdraw/LaidOutText.h"

#include "Platform/textdraw/DcCairo.h"

#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <pango/pangocairo.h>

#include <unordered_map>

namespace qel::platform {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

using LayoutPtr = std::unique_ptr<PangoLayout, ObjectUnref>;
using ContextPtr = std::unique_ptr<PangoContext, ObjectUnref>;

struct FontOptionsDestroy {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, FontOptionsDestroy>;

// What pango lays text out by in a cairo state: the target's font options, the state's own and the
// transformation without its offsets.
struct CairoTextState {
    FontOptionsPtr surfaceOptions { cairo_font_options_create() };
    FontOptionsPtr ownOptions { cairo_font_options_create() };
    double xx = 0, yx = 0, xy = 0, yy = 0;

    void Read(cairo_t* cairo)
    {
        cairo_surface_get_font_options(cairo_get_target(cairo), surfaceOptions.get());
        cairo_get_font_options(cairo, ownOptions.get());
        cairo_matrix_t matrix;
        cairo_get_matrix(cairo, &matrix);
        xx = matrix.xx;
        yx = matrix.yx;
        xy = matrix.xy;
        yy = matrix.yy;
    }

    bool operator==(const CairoTextState& other) const
    {
        return xx == other.xx && yx == other.yx && xy == other.xy && yy == other.yy
            && cairo_font_options_equal(surfaceOptions.get(), other.surfaceOptions.get())
            && cairo_font_options_equal(ownOptions.get(), other.ownOptions.get());
    }
};

} // namespace

struct LaidOutTexts::Layouts {
    explicit Layouts(size_t max)
        : limit(max)
    {
    }
    size_t limit;
    wxFont font;
    // One context for every layout: a layout of its own context each would hold a context per text.
    ContextPtr context;
    std::unordered_map<wxString, LayoutPtr, wxStringHash, wxStringEqual> byText;
    // The cairo state the context was last brought up to, and the one at hand.
    CairoTextState matched;
    CairoTextState current;
    size_t contextChanges = 0;
};

LaidOutTexts::LaidOutTexts(size_t limit)
    : m_layouts(std::make_unique<Layouts>(limit))
{
}

LaidOutTexts::~LaidOutTexts() = default;

void LaidOutTexts::Clear()
{
    m_layouts->byText.clear();
    m_layouts->context.reset();
}

size_t LaidOutTexts::Count() const
{
    return m_layouts->byText.size();
}

size_t LaidOutTexts::ContextChanges() const
{
    return m_layouts->contextChanges;
}

bool LaidOutTexts::MatchContext(cairo_t* cairo)
{
    Layouts& layouts = *m_layouts;
    layouts.current.Read(cairo);
    if (!layouts.context) {
        layouts.context.reset(pango_cairo_create_context(cairo));
        std::swap(layouts.matched, layouts.current);
        return layouts.context != nullptr;
    }
    // Pango marks every layout of the context as changed at each update, also when nothing it lays out by
    // changed: the update is left out then, or no kept layout would be drawn without being shaped again.
    if (layouts.current == layouts.matched)
        return true;
    const guint serial = pango_context_get_serial(layouts.context.get());
    pango_cairo_update_context(cairo, layouts.context.get());
    if (serial != pango_context_get_serial(layouts.context.get()))
        ++layouts.contextChanges;
    std::swap(layouts.matched, layouts.current);
    return true;
}

bool LaidOutTexts::Draw(
    wxGraphicsContext& context, const wxFont& font, const wxColour& colour, const wxString& text, double x, double y)
{
    cairo_t* cairo = ContextCairo(&context);
    if (!cairo || !font.IsOk() || !font.GetNativeFontInfo() || !colour.IsOk())
        return false;
    if (text.empty())
        return true;
    if (!(font == m_layouts->font)) {
        Clear();
        m_layouts->font = font;
    }
    // Another surface's font options or another scale lays the texts out again; the same keep what was shaped.
    if (!MatchContext(cairo))
        return false;
    auto found = m_layouts->byText.find(text);
    if (found == m_layouts->byText.end()) {
        const wxScopedCharBuffer bytes = text.utf8_str();
        if (!bytes.data())
            return false;
        // Past the limit the texts start afresh; the context they share stays, the text at hand is laid out in it.
        if (m_layouts->byText.size() >= m_layouts->limit)
            m_layouts->byText.clear();
        // Made as the toolkit makes the layout of each text it draws (a context made from the cairo state).
        LayoutPtr layout(pango_layout_new(m_layouts->context.get()));
        if (!layout)
            return false;
        pango_layout_set_font_description(layout.get(), font.GetNativeFontInfo()->description);
        pango_layout_set_text(layout.get(), bytes.data(), static_cast<int>(bytes.length()));
        font.GTKSetPangoAttrs(layout.get());
        found = m_layouts->byText.emplace(text, std::move(layout)).first;
    }
    cairo_set_source_rgba(
        cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, colour.Alpha() / 255.0);
    cairo_move_to(cairo, x, y);
    pango_cairo_show_layout(cairo, found->second.get());
    return true;
}

} // namespace qel::platform
