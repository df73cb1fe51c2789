// The GPS place data files of the server's "GPS" folder: the TAB-separated field readers and writers they
// share, and the one-time conversion of the installed source list into the place list "GeoID.txt" and the
// country list "Country.txt".
#pragma once

#include <string>

namespace GeoFiles {

constexpr const char* kSourceFileName = "geo_id_utf8.txt";
constexpr const char* kPlaceFileName = "GeoID.txt";
constexpr const char* kCountryFileName = "Country.txt";
constexpr const char* kRegionFileName = "Region.txt";
constexpr const char* kIndexFileName = "GeoID.txt.hash";
constexpr const char* kVersion = "v1.0";

// A field never holds more than this many bytes; longer ones are cut at a character boundary.
constexpr size_t kMaxFieldBytes = 255;
// The lookup reads this many bytes of a place line, so no longer place line is ever written.
constexpr size_t kMaxPlaceLineBytes = 1024;
constexpr size_t kMaxCountryLineBytes = 2047;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Fuzzing builds keep the outputs small, so that each input is cheap and the fuzzer reaches the limits.
constexpr size_t kCountryListLimit = 8192;
constexpr size_t kPlaceListLimit = 32768;
#else
constexpr size_t kCountryListLimit = 100000;
constexpr size_t kPlaceListLimit = 30000000;
#endif
// Source lists beyond this size are refused rather than read into memory.
constexpr size_t kMaxSourceBytes = size_t(1) << 30;

// Result codes of ConvertSourceFile.
enum : long {
    kConvertOk = 0,
    kConvertNoSource = -30,
    kConvertEmptySource = -31,
    kConvertNoMemory = -32,
    kConvertReadFailed = -33,
    kConvertNoCountryMemory = -34,
    kConvertNoPlaceMemory = -35,
    kConvertCountryWriteFailed = -36,
    kConvertPlaceWriteFailed = -37,
};

// Takes the bytes from cursor up to the next TAB, CR or LF (never past end); "NULL" reads as empty. The
// cursor moves past the field and a TAB that ends it, but stays on a CR or LF.
std::string ReadTextField(const char*& cursor, const char* end);

// Reads a decimal number ("." or "," as the decimal point, optional leading "-"); the field ends at a TAB
// (consumed) or CR/LF (not consumed). A field with any other character gives 0 and false; an empty one
// 0 and true.
bool ParseNumberField(const char*& cursor, const char* end, double& number);

void AppendUtf8(std::string& output, const std::string& text);
// Steps back over the line end just appended and over the empty fields before it, then writes one CR.
void EndLine(std::string& output);

// Lower-cases the ASCII letters only (the filter texts are ASCII).
std::string LowerAscii(std::string text);
// Removes every occurrence of what from text; true when one was found.
bool RemoveAll(std::string& text, const std::string& what);
void ReplaceAll(std::string& text, const std::string& what, const std::string& with);

// Reads a whole file; false when it cannot be opened or read or is larger than maxBytes.
bool ReadWholeFile(const std::string& path, std::string& data, size_t maxBytes);
// Writes data to a temporary file beside path and renames it into place; the old file stays on failure.
bool WriteFileReplacing(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);

// Converts the source list into both output files (kConvertOk or a negative code). Both outputs are
// written to temporary files and renamed into place only when both were written, so a failed conversion
// leaves the old files as they were.
long ConvertSourceFile(const std::string& sourcePath, const std::string& countryPath, const std::string& placePath);

} // namespace GeoFiles
