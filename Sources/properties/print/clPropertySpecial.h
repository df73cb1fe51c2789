// The special (printer options) page of the Print notebook: only the options the printer model information
// lists for the chosen model (heaters, cutting, paper suction, output tray, duplex, drying, print mode,
// printing speed, output method, white ink, calibration value, colour density and others).
#pragma once

#include "properties/clPropertyBase.h"

#include <wx/icon.h>

#include <array>

class clPropertySpecial : public clPropertyBase {
public:
    enum ControlId : int {
        kNoOptions = 10492,
        kHeaterHeading = 10493,
        kHeaterByPanel = 10494,
        kHeaterByRip = 10495,
        kFirstHeaterBox = 10496,
        kCuttingHeading = 10511,
        kPaperSuctionTitle = 10517,
        kDuplexUnit = 10529,
        kDryingHeading = 10534,
        kDryerLabel = 10535,
        kDryTimeLabel = 10537,
        kDryTime = 10538,
        kPrintModeHeading = 10540,
        kResolutionWarning = 10542,
        kResolution = 10543,
        kQualityWarning = 10545,
        kQuality = 10546,
        kResetButton = 10547,
        kSpeed = 10549,
        kWhiteHeading = 10558,
        kTintLabel = 10566,
        kDensitySlider = 10576,
        kDensityText = 10577,
        kFirstId = 10492,
        kLastId = 10577,
    };

    clPropertySpecial(unsigned char mode, CLogger* logger);

    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;
    void LoadPrinterModel() override;

    void SetKeepValuesOnLoad(bool keep) { m_bKeepValues = keep; }
    bool IsKeepValuesOnLoad() const { return m_bKeepValues; }
    void SetRollMedia(bool roll);
    void SetResolutionName(const wxString& name);
    void SetPrintQualityName(const wxString& name, bool enable);
    void SelectPrintModeByValue(int value, bool enable);
    void ResetResolution();
    void RestoreDefaults();
    // The user chose another ink, media or print quality: its media type's heater temperatures are shown and
    // written with the next save (nothing is written before).
    void TakeMediaHeaterTemperatures(const std::vector<double>& celsius);
    void RemoveOptionValues();
    void MarkOfferedOptionsModified();
    void CheckPrintQualityChanged();
    bool OffersAnyOption() const;

    // Option lookup in the printer model information: first supported value, count and default.
    void FindOption(int& first, int& count, const wxString& name, int& defaultValue);

private:
    struct ListOption {
        ListOption(const char* optionName, const char* alternativeName, const char* ticketPath, int choice)
            : name(optionName)
            , alternative(alternativeName)
            , path(ticketPath)
            , choiceId(choice)
        {
        }
        const char* name;
        const char* alternative;
        const char* path;
        int choiceId;
        bool offered = false;
        int value = 0;
        wxArrayString names;
        std::vector<int> values;
    };
    struct NumberOption {
        NumberOption(
            const char* optionName, const char* alternativeName, const char* ticketPath, int control, bool real)
            : name(optionName)
            , alternative(alternativeName)
            , path(ticketPath)
            , controlId(control)
            , isDouble(real)
        {
        }
        const char* name;
        const char* alternative;
        const char* path;
        int controlId;
        bool isDouble;
        bool offered = false;
        double value = 0;
    };
    struct SwitchOption {
        SwitchOption(const char* optionName, const char* ticketPath, int control, int arrayElement)
            : name(optionName)
            , path(ticketPath)
            , controlId(control)
            , element(arrayElement)
        {
        }
        const char* name;
        const char* path;
        int controlId;
        int element; // -1: a plain value, else an element of an array
        bool offered = false;
        bool on = false;
    };

    int ValueId() const;
    void SaveOption(int controlId);
    void SavePrintQuality();
    void SaveHeaters();
    void LoadListOption(ListOption& option);
    void FillOptionChoice(int id, const wxArrayString& names, const std::vector<int>& values, int selected);
    int BuildResolutionList();
    void BuildQualityList(int resolution);
    void LoadHeaterInfo();
    void SetHeaterRow(int type, int box, int spin, double minimum, double maximum, double step, double value);
    void ShowHeaterRows();
    void SelectPrintModeOfQuality();
    void ShowQualityWarning(bool resolution, bool hide);
    void EnablePrintModeControls(bool enable);
    bool OffersResolutionChoice();
    bool OffersQualityChoice();
    ListOption* FindList(int choiceId);
    NumberOption* FindNumber(int controlId);
    SwitchOption* FindSwitch(int controlId);
    bool ChoiceOffered(int choiceId);

    std::vector<ListOption> m_lists;
    std::vector<NumberOption> m_numbers;
    std::vector<SwitchOption> m_switches;
    bool m_bOutputMethodOffered = false;
    bool m_bResolutionOffered = false;
    bool m_bQualityOffered = false;
    bool m_bHeatersOffered = false;
    bool m_bRollMedia = true;
    bool m_bModelChanged = false;
    bool m_bKeepValues = false;
    bool m_bRipControl = false;
    int m_nResolution = -1;
    int m_nDefaultResolution = 0;
    wxArrayString m_resolutionNames;
    std::vector<int> m_resolutionX;
    wxArrayString m_qualityNames;
    std::vector<int> m_qualityValues;
    int m_nPrintMode = -1;
    wxString m_strPrintModeName;
    int m_nQualityPrintMode = -1;
    bool m_bPrintModeMatches = false;
    wxString m_strQualityName;
    wxString m_strResolutionName;
    int m_nHeaterControl = 0;
    std::vector<int> m_heaterTypes;
    wxArrayString m_heaterNames;
    std::vector<double> m_heaterMin, m_heaterMax, m_heaterStep, m_heaterDefault, m_heaterCelsius;
    std::array<bool, 5> m_heaterRowPresent {};
    wxIcon m_iconWarning;
};
