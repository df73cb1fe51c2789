// Number rules of the double-valued spin control: separators, parsing, formats, range tolerance and steps.
// Free functions so that they can be checked without windows.
#pragma once

#include <wx/string.h>

namespace SpinCtrlDblLogic {

// Tolerance of the range test, in the control's value units, whatever the range, step or digits.
constexpr double kRangeTolerance = 0.03;
// A stepped value closer than this to zero is stored as exactly zero, so no rounding residue is shown.
constexpr double kZeroSnap = 1e-6;

// The locale's decimal point for numbers, held as one 8-bit character ('.' when it cannot be read).
char ReadLocaleDecimalSeparator();

// Text read back from the field in its one normalised form: with '.' as separator every ',' becomes '.',
// otherwise every '.' becomes ','.
wxString NormaliseSeparators(const wxString& text, char separator);

// True when the whole (normalised) text is a finite number; either separator is accepted.
bool ParseNumber(const wxString& text, char separator, double* value);
// The number at the start of the text (0 when there is none), as a C library conversion reads it.
double LeadingNumber(const wxString& text, char separator);

// The value printed with a printf-style double format, '.' replaced by the separator.
wxString FormatValue(double value, const wxString& format, char separator);

bool HasRange(double minimum, double maximum);
bool InRange(double value, double minimum, double maximum);

// Result of building the value format from digits and kind (0 fixed, 1 exponential, 2 general).
struct DigitsFormat {
    bool accepted = false; // false for digits below -1: nothing changes
    int digits = -1;
    wxString format;
};
DigitsFormat BuildDigitsFormat(int digits, int kind, double increment);

// What a step of the up/down button does with the value.
struct StepResult {
    bool changed = false; // false: the value stays and no event is sent
    double value = 0;
};
StepResult StepUp(double value, double increment, double minimum, double maximum);
StepResult StepDown(double value, double increment, double minimum, double maximum);

// Key multiplier of a step: Shift 2, Ctrl x10, Alt x100.
int KeyStepMultiplier(bool shift, bool control, bool alt);

// True when the field's own character filter refuses the key (letters, a second separator, a misplaced '-').
bool IsCharRefused(int keyCode, const wxString& text, long insertionPoint, bool wholeTextSelected, char separator);

// What the commit timer does with the typed text.
enum class CommitAction { None, SetMinimum, SetMaximum, ShowValueAgain };
CommitAction DecideCommit(const wxString& text, char separator, double minimum, double maximum);

// The text shown when the field loses the focus: integral values without decimals, others with the format.
wxString FocusLossText(double value, const wxString& format, char separator);

// The characters a pasted text may hold, as the paste check passes them to IsValidNumberText.
extern const wxChar* const kPasteAllowed;
extern const wxChar* const kPasteAllowedFirst;
extern const wxChar* const kPasteSingleUse;

} // namespace SpinCtrlDblLogic
