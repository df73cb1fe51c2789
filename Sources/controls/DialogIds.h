// Ids every dialog of the program shares: the answers a modal loop ends with (also the ids of the buttons that give
// them), and the controls of the generated dialog layouts that their owning dialogs look up. Below the dialogs
// and the shell, so that the boxes built here and the dialogs built above name them alike.
#pragma once

namespace DialogAnswer {
enum : int {
    Ok = 5100,
    Cancel = 5101,
    Yes = 5103,
    No = 5104,
    Forward = 5106,
    Backward = 5107,
};
} // namespace DialogAnswer

namespace GeneratedDialogId {
enum : int {
    // The question icon of the message box and the generated dialogs.
    Icon = 10013,
    ApplyPresetQuestion = 10014,
    ApplyPresetDetail = 10015,
    UpdatesHeading = 10016,
    UpdatesList = 10017,
    UpdateOptions = 10018,
    RemindMeLater = 10019,
    MoreInfo = 10020,
    // The message text of the message box.
    Message = 10021,
};
} // namespace GeneratedDialogId

// The "More options" switch under the property pages, in the main frame and in the preferences dialog alike.
namespace ExpertModeId {
enum : int {
    MoreOptions = 6002,
};
} // namespace ExpertModeId
