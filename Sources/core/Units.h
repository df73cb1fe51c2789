// Units of measure: lengths live in millimetres in tickets and in the layout engine and are shown in the
// user's unit. Conversions, the process-wide current unit, number formats and the number-text helpers
// of the property pages.
#pragma once

#include <wx/string.h>

// Unit codes as stored in the settings ("LocalUnitMeasure"); any other code is tolerated everywhere.
using LengthUnit = int;
constexpr LengthUnit kUnitMillimetre = 0;
constexpr LengthUnit kUnitCentimetre = 1;
constexpr LengthUnit kUnitInch = 2;
constexpr LengthUnit kUnitMetre = 3;
constexpr LengthUnit kUnitFoot = 4;
constexpr LengthUnit kUnitPoint = 5; // 1/72 inch

// The value unchanged when both units are equal, else the converter of the target unit
// (an unknown target converts to inches).
double ConvertLength(double value, LengthUnit from, LengthUnit to);

// Converters into one unit; an unknown or equal from-unit returns the value unchanged.
double ConvertToMm(double value, LengthUnit from);
double ConvertToCm(double value, LengthUnit from);
double ConvertToInch(double value, LengthUnit from);
double ConvertToMeter(double value, LengthUnit from);
double ConvertToFoot(double value, LengthUnit from);
double ConvertToPoints(double value, LengthUnit from);

// The value as given (no conversion) in the unit's number format, with the given decimal separator;
// "0" for an unknown unit.
wxString FormatUnitValue(double value, LengthUnit unit, wxUniChar decimalSeparator);

// Reads a number typed or pasted by the user: "," and "." are both taken as the decimal separator;
// blanks around the number are ignored. False (value untouched) when the text is not one number.
bool ParseNumberText(const wxString& text, double& value);

// The first character of the decimal point of the program's locale (the user's, once UseUserLocale ran).
wxUniChar GetDecimalSeparator();
// A number written by the C library ('.') as the user reads it: every '.' becomes the program's decimal point.
wxString WithDecimalSeparator(const wxString& cNumberText);

// Integer part of value x 10^n plus (or minus, for negative values) 5 / 10^n. Used to compare two
// lengths at n decimals; note the added amount is a rounding only for n = 1.
int ScaleToDecimals(double value, int n);

// Checks pasted number text: empty is valid; at most one character of singleUse in total; the first
// character within allowedFirst; the rest within allowed. An empty set is not checked.
bool IsValidNumberText(
    const wxString& text, const wxString& allowed, const wxString& allowedFirst, const wxString& singleUse);

// The process-wide unit setting: the current unit and the one current before the last change, so that
// a page can convert the values it shows when the user switches units.
class clUnits {
public:
    static clUnits& GetInstance();

    // Makes unit current; returns the unit that was current.
    LengthUnit SetUnit(LengthUnit unit);
    LengthUnit GetUnit() const { return m_current; }
    LengthUnit GetPreviousUnit() const { return m_previous; }

    double ConvertToCurrent(double value, LengthUnit unit) const;

    // Decimals and spin increment of the given unit (not of the current one).
    static int GetDecimals(LengthUnit unit);
    static double GetIncrement(LengthUnit unit);

    // The value as given in the current unit's number format, with the locale's decimal separator.
    wxString FormatValue(double value) const;

    // Translated name of the current unit; empty for an unknown unit.
    wxString GetUnitName() const;
    // Untranslated (English key) name of a unit; empty for an unknown unit.
    static wxString GetUnitNameKey(LengthUnit unit);

private:
    clUnits() = default;

    LengthUnit m_current = kUnitInch;
    LengthUnit m_previous = kUnitInch;
};

// The larger of the two, but at least 30.
double MaxAtLeast30(double a, double b);
