/*
 * Converts text to 8-bit bytes and back by trying one character set after another until one gives
 * a result. The plain versions look up the local character set and pass it to the With versions,
 * which hold the order of attempts.
 */
#include "core/CodePageText.h"

#include "Platform/system/CodePage.h"

namespace {

constexpr const char* kLatin1 = "ISO-8859-1";
constexpr const char* kUtf8 = "UTF-8";

} // namespace

std::string ToMultiByteWith(const wxString& text, const wxString& localCharset)
{
    std::string bytes;
    // The null entry stands for localCharset. An empty result counts as a failure, so the next
    // character set gets its turn.
    for (const char* charset : { static_cast<const char*>(nullptr), kLatin1 }) {
        if (Platform::EncodeText(text, charset ? wxString(charset) : localCharset, bytes) && !bytes.empty())
            return bytes;
    }
    if (Platform::EncodeText(text, kUtf8, bytes))
        return bytes;
    return std::string();
}

std::string ToMultiByte(const wxString& text)
{
    return ToMultiByteWith(text, Platform::GetLocalCharsetName());
}

wxString FromMultiByteWith(const std::string& bytes, const wxString& localCharset)
{
    wxString text;
    if (Platform::DecodeText(bytes, localCharset, text) && !text.empty())
        return text;
    // ISO-8859-1 accepts every byte, so strict UTF-8 must be tried before it: otherwise text that
    // ToMultiByte had to write as UTF-8 would come back garbled.
    if (Platform::DecodeText(bytes, kUtf8, text) && !text.empty())
        return text;
    Platform::DecodeText(bytes, kLatin1, text);
    return text;
}

wxString FromMultiByte(const std::string& bytes)
{
    return FromMultiByteWith(bytes, Platform::GetLocalCharsetName());
}

std::unique_ptr<char[]> WideToNarrowCopy(const wxString& text)
{
    std::unique_ptr<char[]> copy(new char[text.length() + 1]);
    size_t i = 0;
    // Anything above 0xFF loses its upper bits: the euro sign, U+20AC, becomes the byte 0xAC.
    for (const wxUniChar c : text)
        copy[i++] = static_cast<char>(c.GetValue() & 0xFF);
    copy[i] = '\0';
    return copy;
}
