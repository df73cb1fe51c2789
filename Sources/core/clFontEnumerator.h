// Collects the face names of the installed fonts, and sets the program's user-interface font on a window when
// the face chosen for the system language is installed.
#pragma once

#include <wx/arrstr.h>
#include <wx/fontenum.h>

class wxWindow;

class clFontEnumerator : public wxFontEnumerator {
public:
    // Appends every face and goes on.
    bool OnFacename(const wxString& facename) override;
    const wxArrayString& GetFacenames() const { return m_facenames; }

private:
    wxArrayString m_facenames;
};

// The face and point size for a system language (toolkit language): a Far Eastern face for Chinese (but
// Chinese Taiwan), Japanese and Korean, else the Western one.
void GetDefaultUIFontFace(int toolkitLanguage, wxString* face, int* pointSize);

// Sets that face and size on the window's font when the face is installed (exact name); child windows keep
// theirs. Nothing happens when the face is missing.
void SetDefaultUIFont(wxWindow* window);
