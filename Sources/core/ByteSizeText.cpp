#include "core/ByteSizeText.h"

#include "core/Units.h"
#include "core/clTranslator.h"

wxString FormatByteSize(std::int32_t bytes)
{
    if (bytes <= 0)
        return wxString();
    constexpr double kKilo = 1024.0;
    constexpr double kMega = kKilo * 1024.0;
    constexpr double kGiga = kMega * 1024.0;
    if (bytes < 1024)
        return wxString::Format("%d ", bytes) + Translate("Byte");
    if (bytes < 1024 * 1024)
        return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kKilo)) + Translate("KB");
    if (bytes >= 1024 * 1024 * 1024)
        return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kGiga)) + Translate("GB");
    return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kMega)) + Translate("MB");
}
