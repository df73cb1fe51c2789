// Which menu items and tools are enabled or checked for a given job selection and preview state. Pure rules, so
// that they can be checked without windows; the frame applies them to its menus, toolbar and context menus.
#pragma once

#include <wx/string.h>

#include <utility>
#include <vector>

// (id, state) pairs, in the order they are to be applied.
using ItemStates = std::vector<std::pair<int, bool>>;

// The job list's selection as the job commands see it.
struct JobSelectionState {
    int count = 0;
    bool allPlainJobs = false;
    bool allCollectionMembers = false;
    bool oneCollection = false;
    bool unsupported = false;
    // False only for a single job on a special media type whose spot colours do not fit its separations.
    bool fitsSeparations = true;
};

struct JobMenuStates {
    ItemStates tools;
    ItemStates fileMenu;
    ItemStates contextMenu;
};

JobMenuStates ComputeJobMenuStates(const JobSelectionState& selection);

// What the layout items depend on, read from the preview canvas (all 0 or false without one).
struct PreviewMenuState {
    bool hasPreview = false;
    int sheets = 0;
    int currentSheet = 0; // counted from 1
    int pagesOnSheet = 0;
    int selectedPages = 0;
    bool nesting = false;
    bool stepAndRepeat = false;
    int scaleMode = 0; // 0 none, 1 media size, 2 media width, 3 media height, 4 mixed, 5 chosen size
    int clipboardPages = 0;
    int originals = 0;
    int clones = 0;
    bool onePage = true;
};

// Edit menu enables; the job list summary feeds Add to and Remove from Collection (only when it could be had).
ItemStates ComputeLayoutMenuStates(const PreviewMenuState& preview, bool rollMedia, const JobSelectionState* selection);

struct PreviewScaleState {
    int scaleMode = 0;
    float scalePercent = 100.0f; // -1 when the selected pages differ
    int keepProportion = 0;
    int rotationAngle = 0;
    int rotationMode = 0; // 1: minimal media consumption
    int mirrorHorizontal = 0;
    int mirrorVertical = 0;
    int alignment = -1; // position code 0 to 8
};

// The scale percent as the check marks compare it: rounded half up when positive, else cut.
int RoundScalePercent(float percent);
ItemStates ComputeScaleMenuChecks(const PreviewScaleState& scale);

// Collection menu: New Sheet, Delete Sheet, Refresh.
ItemStates ComputeCollectionMenuStates(bool oneCollection, bool rollMedia, bool unsupported, int sheets);

// View menu: zoom, fit and guide items.
ItemStates ComputeZoomMenuStates(int sheets, int selectedPages, bool guidesShown);

// Page navigation: (previous, next) enabled.
std::pair<bool, bool> ComputePageNavigation(int sheets, int currentSheet);

// Fit to sizes entries: the label of a size in the unit's decimals, e.g. "21.00 x 29.70 cm", with the user's
// decimal separator.
wxString FitToSizeLabel(
    double width, double height, int decimals, wxUniChar decimalSeparator, const wxString& unitName);
