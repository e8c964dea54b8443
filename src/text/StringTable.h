#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace dw::strings {

// Texts the program shows. Where a text has a resource number (a menu hint has
// its command's number) the id is that number; the others are numbered above
// 60000 and exist only here.
enum Id : int {
    Caption = 60000,          // "Diskwarden"
    LimitationCaption,        // "Diskwarden Limitation"
    StopCurrentOperation,
    ReadingDirectoryStructure,
    ScanningDropped,          // "%s dropped files"
    Scanning,
    BuildingTheList,
    GeneratingFileList,
    CleaningUpTheList,
    CleaningUpMemory,
    OutOfMemoryNotAllSearched,
    NotFound,                 // "%s not found"
    ResultFiles,
    ResultDuplicateFiles,
    ResultIdenticalFiles,
    NewFilesScannedExist,
    NewFilesDroppedExist,
    ScanProgress,
    ScanProgressTotal,
    DirectoriesNotRead,   // "%s directories could not be read"
    OneDirectoryNotRead,  // ... and for one
    WithNote,             // "%s;  %s": a closing text and what it leaves out
    NowSymbolicLink,      // why a directory of the tree was not read
    ReplacedDuringScan,
    SomeFilesNotListed,
    ResortingTheList,
    FilesSorted,
    RestoringList,
    SearchingDuplicates,
    SearchingIdentical,
    ModeDuplicateFiles,
    ModeIdenticalFiles,
    ModeSortedByName,
    LinePosition,
    LogIndicator,
    LoggingTitle,             // the Logging dialog and its controls
    LoggingName,
    LoggingOverwrite,
    LoggingStart,
    LoggingCancel,
    LoggingView,
    StopLogItem,              // the text of command 562 while the log is open
    StartLogItem,             // ... and while it is closed
    CannotOpenLogFile,        // "Cannot open %s file." (the viewer could not show it)
    CannotStartLog,           // "Cannot open %s file for logging:\n%s"
    CannotWriteLog,           // the first failed write after good ones
    ViewerTitle,              // "%s - Text Viewer"
    ViewerReading,            // the title while the file is still being read
    ErrorWithNumber,          // "%s (%d)"
    OnlyFirstFilesAdded,
    DeselectingAllFiles,
    SelectingAllFiles,
    HidingFiles,              // "Hiding %s files. ..." with one of the two words below
    HidingWordUnselected,
    HidingWordSelected,
    SearchingFound,           // "Searching (%s found), ..."
    SomeFilesNotListedSearch,
    MaximumLinesReached,
    BackupPatterns,           // always offered in Find and Select's pattern list
    FindSelectTitle,          // the Find and Select dialog and its controls
    FindFilesToSearch,
    FindClearExisting,
    FindAll,
    FindArchive,
    FindReadOnly,
    FindDirectory,
    FindSystem,
    FindHidden,
    SearchingPressEsc,
    FileNotFound,
    DeletingFiles,            // the deletion dialog before its first candidate
    DeletingCount,            // "Deleting %d file%s..."
    PluralSuffix,             // "s"
    DeleteQuestion,           // "Delete %s%s?"
    DeletingStatement,        // "Deleting %s%s" while Delete All runs
    DirectorySuffix,          // "/ directory"
    WarningLead,              // "This file is a "
    WarningDirectory,
    WarningAttributes,
    WarningTail,
    RemoveFailedContinue,     // "%s: %s. Continue?"
    TreeFileWarning,
    ErrorCaption,             // "Error"
    TreeFailure,              // "%s: %s" (error text with a line break, path)
    DeleteButton,
    DeleteAllButton,
    SkipButton,
    CancelButton,
    ChangedSinceListed,       // "%s has changed since it was listed ..." (path)
    ChangedContinue,          // the same, asking whether the run goes on
    MountPointInTree,         // "%s is a mount point ..." (mount point, directory)
    CannotChangeAttribute,    // "Cannot change file attribute in %s.\n%s. %s"
    ContinueQuestion,         // "Continue?"
    DotNameStaysHidden,
    LinkHasNoPermissions,
    KindMakesSystem,
    StatTotalSpace,           // the seven rows of the Statistics dialog, labels...
    StatAvailableSpace,
    StatTotalUnits,
    StatAvailableUnits,
    StatUnitSize,
    StatSectorSize,
    StatSectorsPerUnit,
    StatBytes,                // ...and their value formats
    StatUnits,
    StatSectors,
    StatKilobytes,            // "%s kB"
    StatCurrentDir,           // "Current dir: %s"
    StatCaption,              // "Drive %s" with the mount point
    StatFiles,                // the dialog's file table: headings and rows
    StatCount,
    StatSize,
    StatAllocated,
    StatListed,
    StatAll,
    StatOk,
    PrintTitle,               // "%s File List": the print job's name
    PrintHeading,             // "%s: %s": product and list-mode title atop each page
    PrintPageNumber,          // "Page %d"
    PrintingPage,             // "Printing page %d"
    PagesPrinted,             // "%d page%s printed"
    PrintingAborted,
    AboutCaption,             // "About %s"
    AboutVersion,             // "%s %s%s": "Version", the version, a suffix
    AboutMemoryFree,          // "%s KB Free"
    AboutVersionLabel,
    AboutMemoryLabel,
    AboutSystemLabel,
    AboutSystemInfo,          // the button that starts a system information program
    AboutCannotRun,           // "Cannot find or run the application (%s)"

    SelectAllItem = 31003,
    DeselectAllItem = 31004,
    FindSummary = 31012,
    ListSummary = 31013,
    ListSummaryRecounting = 31014,
    FilesDeleted = 31015,
    DirsAndFilesDeleted = 31016,
    TitleListDuplicates = 31021,
    TitleListIdentical = 31022,
    TitleListByName = 31023,
    SpecifiedFilesNotFound = 31106,
    AlreadyActive = 31107,
    ListFilter = 32554,
};

std::string_view text(Id id);

// Replaces each "%s" or "%d" of format, in turn, with the next argument; "%%"
// gives "%". Missing arguments leave the placeholder empty.
std::string format(std::string_view format, std::initializer_list<std::string_view> args);
inline std::string format(Id id, std::initializer_list<std::string_view> args) {
    return format(text(id), args);
}

}  // namespace dw::strings
