// Text in 8-bit code pages: the local (and "ANSI") code page is the character set of the user's locale.
#pragma once

#include <wx/string.h>

#include <string>

namespace Platform {

// Character set of the user's locale as the environment names it ("UTF-8", "ISO-8859-15", ...).
wxString GetLocalCharsetName();

// Encodes text in the named character set; false (bytes emptied) when the set is unknown or a
// character has no form in it. An empty text encodes to no bytes and succeeds.
bool EncodeText(const wxString& text, const wxString& charset, std::string& bytes);

// Decodes bytes of the named character set; false (text emptied) when the set is unknown or the
// bytes are not valid in it.
bool DecodeText(const std::string& bytes, const wxString& charset, wxString& text);

// The same in the local code page. On this platform the Windows "ANSI" code page is the same set.
bool EncodeLocal(const wxString& text, std::string& bytes);
bool DecodeLocal(const std::string& bytes, wxString& text);

} // namespace Platform
