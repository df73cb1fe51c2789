// The media size page of the Print notebook: media source (tray or roll), media format (printer media,
// predefined and custom sizes, or a typed size), width and height in the user's unit, margins, borderless
// printing and, in the preferences, the media length correction.
#pragma once

#include "core/clMediaSizeListener.h"
#include "properties/clPropertyBase.h"
#include "properties/print/MediaSizeLists.h"

// The controls of the media size page.
namespace MediaSizePageId {
enum : int {
    Heading = 10616,
    SourceLabel = 10617,
    SourceChoice = 10618,
    FormatLabel = 10619,
    FormatChoice = 10620,
    AddButton = 10621,
    RemoveButton = 10622,
    WidthLabel = 10623,
    Width = 10624,
    HeightLabel = 10625,
    Height = 10626,
    SizeUnitSpacer = 10627,
    SizeUnit = 10628,
    Borderless = 10629,
    CorrectionHeading = 10630,
    Correction = 10631,
    TargetLabel = 10632,
    Target = 10633,
    ActualLabel = 10634,
    Actual = 10635,
    LengthUnitSpacer = 10636,
    LengthUnit = 10637,
    First = Heading,
    Last = LengthUnit,
};
} // namespace MediaSizePageId

class clPropertyMedia : public clPropertyBase {
public:
    clPropertyMedia(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void RestoreDefaults();
    void SetKeepValuesOnLoad(bool keep) { m_bKeepValues = keep; }
    void SetWriteMarginsOnSave(bool write) { m_bCopyMarginsToLayout = write; }
    // In the job book the preview follows the page's media through it.
    void SetMediaSizeListener(clMediaSizeListener* listener) { m_pMediaSizeListener = listener; }
    bool IsMediaChangePending() const { return m_bMediaChangePending; }
    bool IsRollMedia() const;
    bool SupportsBorderless() const;
    void MarkSizeControlsModified();
    void AddPredefinedMediaSize(const wxString& name, int id, double widthMm, double heightMm);
    void AddCustomMediaSize();
    void RemoveCustomMediaSize();
    void SelectSizeByDimensions();
    void LoadSizeAndMargins(int sizeId);

    double GetWidth() const { return m_dWidth; }
    double GetHeight() const { return m_dHeight; }

private:
    int ValueId() const;
    void FillIdNameList(int kind, int id, const char* idPath, const char* namePath, IdNamePairArray& list);
    void ReadSizeArrays();
    void BuildOfferedSources();
    void FillSourceChoice();
    void BuildSourceMediaLists();
    void FillCustomSizeList();
    // The model's custom sizes as stored; sizes stored without a source are given one copy per shown source here,
    // and the copies reach the ticket only with the user's next save or change of the custom sizes.
    void ReadCustomSizes();
    void WritePendingCustomSizes();
    const CustomMediaSize* FindCustomSize(int id) const;
    void FillFormatChoice();
    double GetValueOfId(int kind, int id, const char* idPath, const char* valuePath, int wantedId);
    void ReadPrinterMargins(int position);
    void ReadPrinterMarginsById(int mediaId);
    void PutSize();
    void ReportMedia(int controlId);
    double ToShown(double mm) const;
    double ToMm(double shown) const;
    void SetSizeMm(double widthMm, double heightMm);
    double StoredMm(double shown, double storedMm) const;
    void SetUpSpin(int id, double minimum, double maximum, double value);

    int m_nMediaSource = 0;
    int m_nMediaSizeId = 0;
    wxString m_strMediaSource;
    wxString m_strMediaSize;
    bool m_bMediaChangePending = false;
    // The model's custom sizes in stored order; an entry without a stored source is never listed.
    struct StoredCustomSize {
        CustomMediaSize size;
        bool hasSource = false;
    };
    std::vector<StoredCustomSize> m_customStore;
    // The custom sizes were given a copy per source that the ticket does not hold yet.
    bool m_bCustomRepairPending = false;
    // The format list has yet to take the repaired custom sizes' ids.
    bool m_bCustomRepairToApply = false;
    double m_dWidth = 297, m_dMinWidth = 85, m_dMaxWidth = 5181.6, m_dDefaultWidth = 297;
    double m_dHeight = 420, m_dMinHeight = 100, m_dMaxHeight = 100000, m_dDefaultHeight = 420;
    // The size as read in millimetres: written back unchanged while the shown size was not edited.
    double m_dWidthMm = 297, m_dHeightMm = 420;
    double m_dMarginLeft = 0, m_dMarginTop = 0, m_dMarginRight = 0, m_dMarginBottom = 0;
    bool m_bBorderless = false;
    bool m_bBorderlessSupported = true;
    bool m_bBorderlessLists = false;
    IdNamePairArray m_trays, m_borderlessTrays, m_sources, m_printerMedia, m_customSizes, m_predefinedSizes;
    IdNamePairArray m_sourceMedia, m_sourceBorderlessMedia;
    std::vector<int> m_sourceMediaPositions, m_borderlessMediaPositions, m_defaultMediaIds;
    std::vector<double> m_mediaWidths, m_mediaHeights, m_customWidths, m_customHeights, m_predefinedWidths,
        m_predefinedHeights;
    bool m_bLengthCorrection = false;
    double m_dTargetLength = 500, m_dMinTargetLength = 1, m_dMaxTargetLength = 10000, m_dDefaultTargetLength = 500;
    double m_dActualLength = 500, m_dMinActualLength = 1, m_dMaxActualLength = 10000, m_dDefaultActualLength = 500;
    bool m_bKeepValues = false;
    bool m_bCopyMarginsToLayout = false;
    clMediaSizeListener* m_pMediaSizeListener = nullptr;
};
