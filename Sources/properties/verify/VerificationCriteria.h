// The verification data of one control-strip page: its ticket, the tolerance grid's model (a tolerance text and a
// usage per display row), the verifier presets (tickets of kind 27), the results list and the optimisation. The
// strip page owns one and hands it the ticket it shows at every load.
#pragma once

#include "properties/IdNamePair.h"
#include "properties/verify/VerifyRules.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

class CLogger;
class ComGUIManager;
class clSettingsXml;
class wxChoice;
class wxGrid;
class wxImageList;
class wxListCtrl;
class wxWindow;

// Appends the verifier presets (tickets of kind 27) that a strip page may offer, as (the preset's own id under
// idPath, its name under namePath) in the server's order. A preset left out: not shown in the client
// ("ShowInClient" other than 1), or without an id, with the id -1 or with an empty name. A bound of -1 is open.
void CollectVisiblePresets(ComGUIManager* access, const char* idPath, const char* namePath, IdNamePairArray& presets,
    int lowerBound = -1, int upperBound = -1);

// The texts the results list shows for one strip: 22 rows each, and the usage of every criterion row ("1" when
// it decides the approval) when a preset gives them.
struct VerificationResults {
    std::vector<wxString> measured, tolerance, approval;
    bool hasApprovals = false;
};

class CVerificationCriteria {
public:
    CVerificationCriteria();
    ~CVerificationCriteria();
    CVerificationCriteria(const CVerificationCriteria&) = delete;
    CVerificationCriteria& operator=(const CVerificationCriteria&) = delete;

    void SetLogger(CLogger* logger) { m_pLogger = logger; }
    void SetTicket(ComGUIManager* access, int kind, int id);
    int GetTicketKind() const { return m_nKind; }
    int GetTicketId() const { return m_nId; }

    // ---- presets
    int GetComparisonMethod(int strip) const;
    bool SetComparisonMethod(int presetId, int strip);
    // True unless the preset's "Editable" is 1 (a missing preset and -1 included).
    bool IsFactoryPreset(int presetId) const;
    // A user preset made of the grid under the name; the id the server assigned, or -1 (nothing made).
    int CreatePreset(const wxString& name);
    // The grid's tolerances, the value names and the usages into an existing preset; false when a write failed.
    bool WritePresetValues(int presetId);
    bool DeletePreset(int presetId);
    // The preset's tolerances (where it uses them) into the page's ticket; false when nothing was written.
    bool CopyPresetToJob(int presetId, int strip);
    // The grid's tolerances and usages into the page's ticket.
    bool WriteGridToJob(int strip);

    // ---- the tolerance grid
    void BuildToleranceGrid(wxGrid* grid);
    // Shows a preset's values, or for an id of -1 or less the ticket's own; false (grid untouched) when the values
    // are not 15.
    bool FillToleranceGrid(wxGrid* grid, int presetId, int strip);
    void ApplyUsageShading(wxGrid* grid, int presetId);
    // Takes an edit of a criterion row into the model; the grid's id when the page must count it as changed.
    int OnToleranceCellChanged(wxGrid* grid, bool cellChanged, int row, int column, int strip);

    // ---- references, results, optimisation, labels
    bool FillReferenceChoice(wxChoice* choice, const wxString& chartName) const;
    void BuildResultsList(wxListCtrl* list);
    VerificationResults ReadResults(int strip) const;
    void FillResultsList(wxListCtrl* list, int strip) const;
    bool IsOptimizationApplicable() const;
    // Marks the strip for optimisation and the job for processing again; true only when every write succeeded.
    bool MarkJobOptimized(int strip);
    std::vector<int> GetPrinterOptions() const;

    // The folders the verification wizard works in: 1 the base folder (the settings file's path without its last
    // three components), 2 its Work/Temp, 3 its Work/Preview.
    static std::array<wxString, 3> WizardFolders(const wxString& settingsFilePath);

private:
    wxString Key(const char* strip1Path, int strip) const;
    std::vector<int> ReadUsages(int presetId, int strip, bool& present) const;
    int UsageForMask(int presetId, int strip, int index, const wxString& text) const;
    void MaskUnusedValues(std::vector<wxString>& texts, int strip, bool keepInformative) const;
    void ShadeCriterionRow(wxGrid* grid, int row, bool off) const;
    void ShadeGroupTitles(wxGrid* grid) const;
    static void LockNonCriterionCells(wxGrid* grid);
    int GetWorkflowId() const;

    CLogger* m_pLogger = nullptr;
    ComGUIManager* m_pAccess = nullptr;
    int m_nKind = -1;
    int m_nId = -1;
    std::array<wxString, verify::kDisplayRows> m_tolerances;
    std::array<int, verify::kDisplayRows> m_usages {};
    std::unique_ptr<wxImageList> m_images;
};
