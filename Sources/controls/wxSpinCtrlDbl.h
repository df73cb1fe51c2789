// The program's numeric entry for real values: a text field with an up/down button beside it, a range, an
// increment, a digit count and a printf-style value format; tells its parent about new values with the
// toolkit's spin-control-updated command event.
#pragma once

#include "controls/QELTextCtrl.h"

#include <wx/control.h>
#include <wx/timer.h>
#include <wx/valtext.h>

#include <memory>

class wxSpinCtrlDbl;

// The text field of the spin control: filters keys and commits typed text.
class wxSpinCtrlDblTextCtrl : public QELTextCtrl {
public:
    wxSpinCtrlDblTextCtrl(
        wxSpinCtrlDbl* owner, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size);
    ~wxSpinCtrlDblTextCtrl() override;

    void ForgetOwner() { m_owner = nullptr; }

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnCommitTimer(wxTimerEvent& event);
    void PasteAndCheck();
    void CheckPastedText();
    void RestartCommitTimer();

    wxSpinCtrlDbl* m_owner;
    std::unique_ptr<wxTimer> m_commitTimer;
    wxString m_savedText;
};

// The up/down button of the spin control: two small arrow halves beside the field, as on the page layouts (GTK's own
// spin button puts a wide "-" and "+" side by side). A press steps once and, held, repeats; forwards the steps to the
// control.
class wxSpinDblButton : public wxControl {
public:
    enum class Part { None, Up, Down };

    wxSpinDblButton(wxSpinCtrlDbl* owner, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~wxSpinDblButton() override;
    void ForgetOwner() { m_owner = nullptr; }
    // The half under a point of the button (upper half: up).
    Part HitTest(const wxPoint& point) const;
    Part GetPressedPart() const { return m_pressed; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnRepeatTimer(wxTimerEvent& event);
    void Step(Part part);
    void Release();
    void DrawHalf(wxDC& dc, const wxRect& rect, Part part) const;

    wxSpinCtrlDbl* m_owner;
    Part m_pressed = Part::None;
    wxTimer m_repeatTimer;
};

class wxSpinCtrlDbl : public wxControl {
public:
    wxSpinCtrlDbl() { Init(); }
    // The constructor every page builder uses: range and initial value as integers, increment 0.1, "%lg".
    wxSpinCtrlDbl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0, int minimum = 0,
        int maximum = 100, int initial = 0, const wxString& name = wxT("wxSpinCtrlDbl"));
    ~wxSpinCtrlDbl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
        long style, double minimum, double maximum, double initial, double increment, int digits, const wxString& name);

    double GetValue() const { return m_value; }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetIncrement() const { return m_increment; }
    int GetDigits() const { return m_digits; }
    const wxString& GetValueFormat() const { return m_valueFormat; }

    // Out-of-range values are ignored; no event is sent.
    virtual void SetValue(double value);
    // A text that is no number is shown unchanged when force is set (the stored number stays).
    virtual void SetValue(const wxString& text, bool force);
    virtual void SetDefaultValue();
    virtual bool HasRange() const;
    virtual bool InRange(double value) const;
    virtual void CommitTextValue(bool sendEvent);
    virtual void TakeTextValue();

    void SetRange(double minimum, double maximum);
    void SetIncrement(double increment);
    // kind 0 fixed, 1 exponential, 2 general; digits -1 derives the count from the increment.
    void SetDigits(int digits, int kind = 0);

    void SetPositiveRealFilter();
    void SetRealFilter();
    void SetIntegerFilter();
    static void SetCharListValidator(wxTextCtrl* textCtrl, const wxTextValidator& validator);

    void SetToolTip(const wxString& tip);
    bool Enable(bool enable = true) override;
    bool SetFont(const wxFont& font) override;

    // Key handling of the text field: steps, Tab, Escape and Space.
    void HandleKey(wxKeyEvent& event);
    void OnSpinUp();
    void OnSpinDown();
    void SendSpinEvent();
    void RestartEventTimer();

    wxSpinCtrlDblTextCtrl* GetTextCtrl() const { return m_textCtrl; }
    wxSpinDblButton* GetSpinButton() const { return m_spinButton; }
    void ForgetTextCtrl() { m_textCtrl = nullptr; }
    void ForgetSpinButton() { m_spinButton = nullptr; }

    // The decimal separator shown and accepted by every spin control, read once from the locale.
    static char GetDecimalSeparator();
    // For a process (or a test) that fixes its number format itself instead of the locale's.
    static void OverrideDecimalSeparator(char separator);

protected:
    wxSize DoGetBestSize() const override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags = wxSIZE_AUTO) override;

private:
    void Init();
    void StepBy(double delta);
    void OnText(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnEventTimer(wxTimerEvent& event);
    void InstallFilter(const wxString& characters);

    wxSpinDblButton* m_spinButton = nullptr;
    wxSpinCtrlDblTextCtrl* m_textCtrl = nullptr;
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
    double m_defaultValue = 0;
    double m_increment = 0.1;
    int m_digits = -1;
    wxString m_valueFormat;
    std::unique_ptr<wxTimer> m_eventTimer;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxSpinCtrlDbl);
};
