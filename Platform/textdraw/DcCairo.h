// The cairo state a dc draws with, for the pieces of this folder that draw past the toolkit.
#pragma once

#include <wx/dc.h>
#include <wx/graphics.h>

#include <cairo.h>

namespace qel::platform {

// The context's cairo state when it is cairo's (the toolkit's graphics context on GTK); null else.
inline cairo_t* ContextCairo(wxGraphicsContext* context)
{
    if (!context || context->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(context->GetNativeContext());
}

// Null for a dc that does not draw with cairo.
inline cairo_t* DcCairo(wxDC& dc)
{
    return ContextCairo(dc.GetGraphicsContext());
}

} // namespace qel::platform
