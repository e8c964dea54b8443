/*
 * Keeps the program's user-visible texts in one place and fills their placeholders. text maps each
 * Id to an English literal through a single switch. format then copies such a text, putting the
 * given string views in place of its %s and %d markers in order. Numbers therefore reach format
 * already turned into text. A caller first looks up the text by Id, then passes it with its
 * arguments to format.
 */
#include "text/StringTable.h"

namespace dw::strings {

// Every case returns a string literal, so the view points at storage that lasts for the whole run
// and may be kept by the caller.
std::string_view text(Id id) {
    switch (id) {
        case Caption: return "Diskwarden";
        case LimitationCaption: return "Diskwarden Limitation";
        case StopCurrentOperation: return "Stop current operation?";
        case ReadingDirectoryStructure: return "Reading directory structure";
        // Each %s or %d in these texts is one argument to format, taken in the order the markers
        // appear.
        case ScanningDropped: return "%s dropped files";
        case Scanning: return "Scanning";
        case BuildingTheList: return "Building the list...";
        case GeneratingFileList: return "Generating file list...";
        case CleaningUpTheList: return "Cleaning up the list...";
        case CleaningUpMemory: return "Cleaning up memory...";
        case OutOfMemoryNotAllSearched: return "Out of memory. Not all files searched";
        case NotFound: return "%s not found";
        case ResultFiles: return "Files";
        case ResultDuplicateFiles: return "Duplicate files";
        case ResultIdenticalFiles: return "Identical files";
        // Here and in the next text, the first argument is the count of files added and the second
        // the count already in the list.
        case NewFilesScannedExist: return "%s new file(s) added (%s scanned file(s) already exist)";
        case NewFilesDroppedExist: return "%s new file(s) added (%s dropped file(s) already exist)";
        case ScanProgress: return "Directories read: %s,  files found: %s";
        case ScanProgressTotal: return ", total: %s";
        case DirectoriesNotRead: return "%s directories could not be read";
        case OneDirectoryNotRead: return "%s directory could not be read";
        // Joins two texts with a semicolon and two spaces; with "x" and "y" it gives "x;  y".
        case WithNote: return "%s;  %s";
        case NowSymbolicLink: return "it is a symbolic link now, and links are not followed";
        case ReplacedDuringScan: return "another directory took its place during the scan";
        case SomeFilesNotListed: return "Some files are not listed. Include them in sort result, too?";
        case ResortingTheList: return "Resorting the list...";
        case FilesSorted: return "Files sorted: %s";
        case RestoringList: return "Restoring list...";
        case SearchingDuplicates: return "Searching for duplicate files...";
        case SearchingIdentical: return "Searching for identical files...";
        case ModeDuplicateFiles: return "Duplicate Files";
        case ModeIdenticalFiles: return "Identical Files";
        case ModeSortedByName: return "Sorted by Name";
        case LinePosition: return "%s:%s";
        case LogIndicator: return "Log";
        case LoggingTitle: return "Logging";
        case LoggingName: return "&Log Name:";
        case LoggingOverwrite: return "&Overwrite Log File";
        case LoggingStart: return "&Start";
        case LoggingCancel: return "&Cancel";
        case LoggingView: return "&View...";
        // The part after the tab stays in the text; this item and the next carry the same Ctrl+L
        // after it.
        case StopLogItem: return "Stop Lo&g\tCtrl+L";
        case StartLogItem: return "Start/View Lo&g...\tCtrl+L";
        case CannotOpenLogFile: return "Cannot open %s file.";
        case CannotStartLog: return "Cannot open %s file for logging:\n%s";
        case CannotWriteLog:
            // The first %s is the log file's name; the second stands on its own line after it.
            return "Cannot write to the log file %s:\n%s\n\nDeletions go on. The entries that "
                   "could not be written are kept and written as soon as the file accepts them "
                   "again; entries still waiting when logging stops are lost.";
        case ViewerTitle: return "%s - Text Viewer";
        // %% comes out as a single %, so arguments "log.txt" and "40" give "log.txt - Text Viewer
        // (reading, 40%)".
        case ViewerReading: return "%s - Text Viewer (reading, %s%%)";
        // format treats %d like %s, so the number must be passed already written as text.
        case ErrorWithNumber: return "%s (%d)";
        case OnlyFirstFilesAdded:
            return "Only the first %s files out of %s could be added to the list but remaining "
                   "files are available for searching and sorting.";
        case DeselectingAllFiles: return "Deselecting all files...";
        case SelectingAllFiles: return "Selecting all files...";
        case HidingFiles: return "Hiding %s files. Press Esc to stop...";
        case HidingWordUnselected: return "unselected";
        case HidingWordSelected: return "selected";
        case SearchingFound: return "Searching (%s found), press Esc to stop...";
        case SomeFilesNotListedSearch:
            return "Some files are not listed. Include them in search result, too?";
        case MaximumLinesReached:
            return "The maximum number of lines reached. Not all found files could be added to "
                   "the list.";
        // Three patterns separated by ';', as PatternList reads them: *.bak, *.bk! and *.~*, the
        // last matching names that hold a dot followed by a tilde.
        case BackupPatterns: return "*.bak;*.bk!;*.~*";
        case FindSelectTitle: return "Find and Select";
        case FindFilesToSearch: return "&Files to search:";
        case FindClearExisting: return "Cl&ear existing selections";
        case FindAll: return "A&ll";
        case FindArchive: return "&Archive";
        case FindReadOnly: return "&ReadOnly";
        case FindDirectory: return "&Directory";
        case FindSystem: return "&System";
        case FindHidden: return "Hidde&n";
        case SearchingPressEsc: return "Searching, press Esc to stop...";
        case FileNotFound: return "File not found";
        case DeletingFiles: return "Deleting files...";
        // With arguments "3" and PluralSuffix this reads "Deleting 3 files..."; an empty second
        // argument gives the singular.
        case DeletingCount: return "Deleting %d file%s...";
        case PluralSuffix: return "s";
        // With "docs" and DirectorySuffix as arguments this asks "Delete docs/ directory?".
        case DeleteQuestion: return "Delete %s%s?";
        case DeletingStatement: return "Deleting %s%s";
        case DirectorySuffix: return "/ directory";
        // Ends in a space: WarningDirectory or WarningAttributes completes the sentence after it.
        case WarningLead: return "This file is a ";
        case WarningDirectory:
            return "directory.\n\nWARNING: All its subdirectories and files will also be deleted!";
        case WarningAttributes: return "hidden, system, or read-only file.";
        // Starts with a line feed, so it goes on its own line after the text before it.
        case WarningTail: return "\nDelete the directory?";
        case RemoveFailedContinue: return "%s: %s. Continue?";
        case TreeFileWarning:
            return "This file is a system, hidden, or read-only file.\n\nSelect:\n<OK> to delete "
                   "the file and continue,\n<Cancel> to stop directory deletion.";
        case ErrorCaption: return "Error";
        case TreeFailure: return "%s: %s";
        // These button texts, like several above, mark one letter with '&', and the texts are
        // returned with the '&' still in them.
        case DeleteButton: return "&Delete";
        case DeleteAllButton: return "Delete &All";
        case SkipButton: return "&Skip";
        case CancelButton: return "&Cancel";
        case ChangedSinceListed:
            return "%s has changed since it was listed, so it was not deleted.";
        case ChangedContinue:
            return "%s has changed since it was listed, so it was not deleted. Continue?";
        case MountPointInTree:
            return "%s is a mount point. Deletion does not go into another mount, so %s was "
                   "not deleted.";
        case CannotChangeAttribute: return "Cannot change file attribute in %s.\n%s. %s";
        case ContinueQuestion: return "Continue?";
        case DotNameStaysHidden: return "The name begins with a dot, which keeps the file hidden";
        case LinkHasNoPermissions:
            return "A symbolic link has no permissions of its own; changing them would change "
                   "the file it points to";
        case KindMakesSystem: return "The kind of the entry makes it a system file";
        case StatTotalSpace: return "Total disk space";
        case StatAvailableSpace: return "Disk space available";
        case StatTotalUnits: return "Allocation units on disk";
        case StatAvailableUnits: return "Available allocation units";
        case StatUnitSize: return "Size of each allocation unit";
        case StatSectorSize: return "Size of each sector";
        case StatSectorsPerUnit: return "Sectors per allocation unit";
        // Each unit text takes one number already formatted as text, for instance "4,096" giving
        // "4,096 bytes".
        case StatBytes: return "%s bytes";
        case StatUnits: return "%s units";
        case StatSectors: return "%s sectors";
        case StatKilobytes: return "%s kB";
        case StatCurrentDir: return "Current dir: %s";
        case StatCaption: return "Drive %s";
        case StatFiles: return "Files";
        case StatCount: return "Count";
        case StatSize: return "Size";
        case StatAllocated: return "Allocated";
        case StatListed: return "Listed";
        case StatAll: return "All";
        case StatOk: return "&OK";
        case PrintTitle: return "%s File List";
        case PrintHeading: return "%s: %s";
        case PrintPageNumber: return "Page %d";
        case PrintingPage: return "Printing page %d";
        // Same form as DeletingCount: "1" and an empty suffix give "1 page printed".
        case PagesPrinted: return "%d page%s printed";
        case PrintingAborted: return "Printing aborted";
        case AboutCaption: return "About %s";
        case AboutVersion: return "%s %s%s";
        case AboutMemoryFree: return "%s KB Free";
        case AboutVersionLabel: return "Version";
        case AboutMemoryLabel: return "Memory:";
        case AboutSystemLabel: return "System:";
        case AboutSystemInfo: return "&System Info...";
        case AboutCannotRun: return "Cannot find or run the application (%s)";
        case SelectAllItem: return "Select &All\tCtrl+A";
        case DeselectAllItem: return "Deselect &All\tCtrl+A";
        case FindSummary: return "%s file(s) found  (%s bytes),  %s selected  (%s allocated)";
        case ListSummary: return "%s file(s) listed  (%s bytes),  %s selected  (%s allocated)";
        case ListSummaryRecounting: return "%s file(s) listed  (%s bytes),  %s selected";
        case FilesDeleted: return "%s file(s) deleted,  %s bytes released";
        case DirsAndFilesDeleted: return "%s dir(s) and %s file(s) deleted,  %s bytes released";
        case TitleListDuplicates: return "List Duplicate Files";
        case TitleListIdentical: return "List Identical Files";
        case TitleListByName: return "List Files by Name";
        case SpecifiedFilesNotFound: return "Specified files not found";
        // The escape is the registered sign, outside ASCII, so the bytes stored for it follow the
        // compiler's execution character set.
        case AlreadyActive: return "Diskwarden\u00ae is already active";
        case ListFilter:
            // Each label is followed by '|', then its patterns and another '|', so the text also
            // ends in '|'.
            return "All Files (*.*)|*.*|backup files (*.bak;*.bk!;*.~*)|*.bak;*.bk!;*.~*|"
                   "zip files (*.zip)|*.zip|";
    }
    // Reached only for an Id that no case names, which gets an empty view.
    return {};
}

// Walks fmt once: %% becomes one %, each %s or %d takes the next argument in order, and any other
// % is copied together with what follows it.
std::string format(std::string_view fmt, std::initializer_list<std::string_view> args) {
    std::string out;
    // The 32 bytes are headroom for the arguments; longer arguments just make the string grow.
    out.reserve(fmt.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        // A % that is the last character has nothing to pair with and is copied as it is.
        if (fmt[i] == '%' && i + 1 < fmt.size()) {
            const char c = fmt[i + 1];
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (c == 's' || c == 'd') {
                // When the arguments are used up the marker is dropped; surplus arguments are
                // never written.
                if (next != args.end()) out += *next++;
                ++i;
                continue;
            }
        }
        out += fmt[i];
    }
    return out;
}

}  // namespace dw::strings
