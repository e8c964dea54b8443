#pragma once
#include <string>
#include <string_view>

namespace dw {

// Where the program keeps its files: the settings file diskwrdn.ini and, by
// default, the deletion log.
//
// The order of choice: the directory named by DISKWARDEN_HOME; otherwise the
// directory of the program itself when it may be written or already holds
// diskwrdn.ini (a copy unpacked somewhere keeps its state beside it); otherwise
// $XDG_CONFIG_HOME/diskwarden, or ~/.config/diskwarden when that variable is
// not set to an absolute path. Every result is absolute and has no trailing
// "/" (except the root itself).
class DataDirectory {
public:
    static constexpr std::string_view SettingsFileName = "diskwrdn.ini";
    static constexpr std::string_view OverrideVariable = "DISKWARDEN_HOME";

    // What the choice looks at, gathered apart from the choice so that tests
    // can give any combination.
    struct Sources {
        std::string overrideDirectory;  // DISKWARDEN_HOME; empty when unset
        std::string programDirectory;   // the directory of the running program
        std::string xdgConfigHome;      // XDG_CONFIG_HOME as set, possibly relative
        std::string home;               // the user's home directory
    };

    // Reads the environment, the program's own path and the password database.
    static Sources fromEnvironment();
    static std::string choose(const Sources& sources);
    // choose(fromEnvironment()).
    static std::string locate();

    // The directory of the running program; empty when the system cannot say.
    static std::string programDirectory();

    // Creates directory and any missing parents (new ones only the user may
    // enter, as they hold private settings). 0 when it exists afterwards, else
    // the error number.
    static int ensureExists(const std::string& directory);

    // directory + "/" + name, without doubling the "/" of the root.
    static std::string join(std::string_view directory, std::string_view name);
};

}  // namespace dw
