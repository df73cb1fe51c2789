#include "CodePage.h"

#include <langinfo.h>
#include <locale.h>

#include <iconv.h>

#include <cerrno>

namespace Platform {

namespace {

// iconv refuses characters the target set cannot hold (no transliteration, no replacement characters),
// which is what the fallbacks of our callers rely on.
bool Convert(const std::string& input, const std::string& from, const std::string& to, std::string& output)
{
    output.clear();
    const iconv_t descriptor = iconv_open(to.c_str(), from.c_str());
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = &result[0];
    size_t outLeft = result.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            continue;
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        const size_t used = result.size() - outLeft;
        result.resize(result.size() * 2);
        out = &result[used];
        outLeft = result.size() - used;
    }
    // Flush a shift state for stateful encodings.
    if (ok && iconv(descriptor, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
        ok = false;
    iconv_close(descriptor);
    if (!ok)
        return false;
    result.resize(result.size() - outLeft);
    output = std::move(result);
    return true;
}

} // namespace

wxString GetLocalCharsetName()
{
    locale_t userLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (userLocale == static_cast<locale_t>(nullptr))
        return "ASCII";
    const char* codeset = nl_langinfo_l(CODESET, userLocale);
    const wxString name = codeset && *codeset ? wxString::FromAscii(codeset) : wxString("ASCII");
    freelocale(userLocale);
    return name;
}

bool EncodeText(const wxString& text, const wxString& charset, std::string& bytes)
{
    bytes.clear();
    if (text.empty())
        return true;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Convert(std::string(utf8.data(), utf8.length()), "UTF-8", std::string(charset.ToAscii()), bytes);
}

bool DecodeText(const std::string& bytes, const wxString& charset, wxString& text)
{
    text.clear();
    if (bytes.empty())
        return true;
    std::string utf8;
    if (!Convert(bytes, std::string(charset.ToAscii()), "UTF-8", utf8))
        return false;
    text = wxString::FromUTF8(utf8.data(), utf8.size());
    return !text.empty();
}

bool EncodeLocal(const wxString& text, std::string& bytes)
{
    return EncodeText(text, GetLocalCharsetName(), bytes);
}

bool DecodeLocal(const std::string& bytes, wxString& text)
{
    return DecodeText(bytes, GetLocalCharsetName(), text);
}

} // namespace Platform
