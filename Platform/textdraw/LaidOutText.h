#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <memory>

class wxGraphicsContext;
typedef struct _cairo cairo_t;

namespace qel::platform {

// Texts of one font laid out once and kept: drawing a text again draws its glyphs without shaping it again, with
// the pixels the toolkit's own text drawing gives. Bounded: past its limit it starts afresh.
class LaidOutTexts {
public:
    explicit LaidOutTexts(size_t limit = 4000);
    ~LaidOutTexts();
    LaidOutTexts(const LaidOutTexts&) = delete;
    LaidOutTexts& operator=(const LaidOutTexts&) = delete;

    // Draws text with its top left at (x, y) in colour; false (nothing drawn) where the context is not one this
    // can draw on, so that the caller draws it the toolkit's way. A new font lets go of the texts of the old one.
    bool Draw(wxGraphicsContext& context, const wxFont& font, const wxColour& colour, const wxString& text, double x,
        double y);
    void Clear();
    size_t Count() const;
    // How often the kept layouts had to be laid out again for a changed surface or scale.
    size_t ContextChanges() const;

private:
    // Brings the shared context up to the cairo state when what text is laid out by changed; false without one.
    bool MatchContext(cairo_t* cairo);

    struct Layouts;
    std::unique_ptr<Layouts> m_layouts;
};

} // namespace qel::platform
