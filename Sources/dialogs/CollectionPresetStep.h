// The collection step of the set-up wizard: the collection preset row ("Collection preset", "Preset:" and the
// preset choice 10807) for the workflow defaults. Choosing a preset and finishing the wizard gives new
// collections that preset's layout: its name, its id and its layout values are written into workflow 1.
#pragma once

#include <wx/string.h>

class ComGUIManager;
class wxChoice;
class wxCommandEvent;
class wxSizer;
class wxWindow;

// Builds the preset row on parent (ids 10805 to 10807); the sizer is set on parent when asked.
wxSizer* CreateCollectionPresetPage(wxWindow* parent, bool fit, bool setSizer);

class CollectionPresetStep {
public:
    // The page built by CreateCollectionPresetPage.
    explicit CollectionPresetStep(wxWindow* page);

    // Lists "None" and every collection preset and selects the workflow default's preset.
    void Load(ComGUIManager* access);
    bool IsModified() const { return m_modified; }
    // Writes the chosen preset into the workflow defaults; "None" detaches them from any preset.
    void Save(ComGUIManager* access);

    wxChoice* GetChoice() const { return m_choice; }

private:
    void OnChoice(wxCommandEvent& event);

    wxChoice* m_choice = nullptr;
    bool m_modified = false;
};
