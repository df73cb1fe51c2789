// The footer tab of the layout notebook: an inner notebook with a page footer and a collection footer tab, both
// built from one set of controls (so every id below exists twice, once per tab), and the Exif options that the
// owner places into the page footer tab's scrolled panel.
#pragma once

class wxSizer;
class wxWindow;

namespace FooterId {
enum : int {
    Notebook = 10780,
    Spacer = 10781,
    StripTitle,
    StripChoice,
    StripReveal,
    TicketTitle,
    TypeChoice,
    FileName,
    DateTime,
    ExifPanel,
    OptionsTitle,
    CustomTextCheck,
    CustomText,
    ImageCheck,
    ImageChoice,
    ImageHint,
    ChooseImage,
    RemoveImage,
    RevealImage,
    FontSizeLabel,
    FontSize,
    FontSizeUnit,
    DistanceLabel,
    Distance,
    DistanceUnit,
    ExifLabel = 10850,
    ExifFirst = 10851,
    ExifLast = 10868,
    First = StripTitle,
    Last = DistanceUnit,
};
} // namespace FooterId

// Client data of the footer type choice (what the ticket's "Footer/Type" holds; 0 stands for no footer).
enum FooterType : int { kFooterNone = 0, kFooterIso = 1, kFooterCustom = 2, kFooterExif = 3 };

constexpr int kFooterExifCount = FooterId::ExifLast - FooterId::ExifFirst + 1;

// The English text of Exif option `index` (0 for FooterId::ExifFirst); empty outside the options.
const char* FooterExifText(int index);
// The footer notebook with its "Page Footer" and "Collection Footer" tabs and three extra rows below it, whose
// empty labels carry the id PageDecorationId::EmptyLabel (the preferences show the footer illustration in the
// second row). The page footer tab is filled; the collection footer tab waits empty for
// CreateCollectionFooterTab, since most jobs never show it.
wxSizer* CreateFooterNotebook(wxWindow* parent, bool fit, bool setSizer);
// The collection footer's controls inside its waiting tab (no file name, no Exif options).
wxSizer* CreateCollectionFooterTab(wxWindow* tab);
// "Exif:" and the 18 Exif option check boxes inside the page footer tab's scrolled panel.
wxSizer* CreateFooterExifOptions(wxWindow* panel, bool fit, bool setSizer);
