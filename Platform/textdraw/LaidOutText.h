#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <memory>

class wxGraphicsContext;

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

private:
    struct Layouts;
    std::unique_ptr<Layouts> m_layouts;
};

} // namespace qel::platform
