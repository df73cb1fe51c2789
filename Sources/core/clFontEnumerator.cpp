/*
 * Chooses a font face and size by language and gives them to a window, but only when the
 * enumeration finds that face installed.
 */
#include "core/clFontEnumerator.h"

#include "core/clLanguageSettings.h"

#include <wx/font.h>
#include <wx/intl.h>
#include <wx/window.h>

// wxWidgets calls this for each face it finds; returning false would end the enumeration early.
bool clFontEnumerator::OnFacename(const wxString& facename)
{
    m_facenames.Add(facename);
    return true;
}

void GetDefaultUIFontFace(int language, wxString* face, int* pointSize)
{
    const bool farEastern = language == wxLANGUAGE_CHINESE || language == wxLANGUAGE_CHINESE_SIMPLIFIED
        || language == wxLANGUAGE_CHINESE_TRADITIONAL_EXPLICIT || language == wxLANGUAGE_JAPANESE
        || language == wxLANGUAGE_KOREAN;
    *face = farEastern ? "MS UI Gothic" : "Tahoma";
    *pointSize = farEastern ? 10 : 8;
}

void SetDefaultUIFont(wxWindow* window)
{
    if (window == nullptr)
        return;
    wxString face;
    int pointSize = 0;
    GetDefaultUIFontFace(GetSystemToolkitLanguage(), &face, &pointSize);
    clFontEnumerator enumerator;
    enumerator.EnumerateFacenames();
    // Without the face the window keeps its font and size unchanged.
    if (enumerator.GetFacenames().Index(face, true) == wxNOT_FOUND)
        return;
    // Starting from the window's own font keeps its weight and style.
    wxFont font = window->GetFont();
    font.SetFaceName(face);
    font.SetPointSize(pointSize);
    if (font.IsOk())
        window->SetFont(font);
}
