// Command ids of the job list's two context menus. The job commands are also the main frame's menu and toolbar
// items (one id means one command wherever it is chosen), so the shell's menu ids take them from here.
#pragma once

// The job commands (menus, main toolbar, job list context menu) and the preset reveal button of the toolbar.
namespace JobCommand {
enum : int {
    ImportJob = 6008,
    SaveChanges = 6009,
    DeleteJob = 6010,
    NewCollection = 6011,
    RefreshCollection = 6012,
    AddJobToCollection = 6013,
    RemoveFromCollection = 6014,
    Print = 6015,
    PrintSetup = 6016,
    CalculatePreview = 6017,
    ExportToTiff = 6018,
    Cancel = 6019,
    PresetChoice = 6022,
    RevealPreferencesFolder = 6024,
    First = ImportJob,
    Last = Cancel,
};
} // namespace JobCommand

// "Reveal in File Manager": a file of the selected job or one of the server's folders.
namespace RevealItem {
enum : int {
    JobFile = 6225,
    ProcessedFile = 6226,
    ExportedFile = 6227,
    Hotfolder = 6228,
    WorkFolder = 6229,
    LogFolder = 6230,
    MediaProfileFolder = 6232,
    ReferenceProfileFolder = 6233,
    SpotColorFolder = 6234,
    GradationFolder = 6235,
    ControlStripFolder = 6236, // job list context menu only
    LogoImageFolder = 6237,
    First = JobFile,
    Last = LogoImageFolder,
};
} // namespace RevealItem

// Items of the job list's context menus that no menu of the bar carries.
namespace JobListMenu {
enum : int {
    RevealSubmenu = 6224, // also the File menu's submenu
    PreviewSizeSubmenu = 6238,
    PreviewSizeSmall = 6239,
    PreviewSizeMedium = 6240,
    PreviewSizeLarge = 6241,
    Rename = 6243,
    // The column menu: one check item per column from ColumnFirst, then the three choices below.
    ColumnFirst = 7000,
    ColumnAll = 7023,
    ColumnNone = 7024,
    ColumnDefault = 7025,
    ColumnLast = ColumnDefault,
};
} // namespace JobListMenu
