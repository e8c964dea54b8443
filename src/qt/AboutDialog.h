#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "ports/DialogHost.h"

class QPushButton;

namespace dw {

class FileListWindow;
struct NationalSettings;

// The About box: product, version, the system and its free memory, and a
// button that starts a system information program when one is installed.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(AboutDialogData& data, QWidget* parent = nullptr);

    QPushButton* systemInfoButton() const { return systemInfo_; }

    // What the box shows on this machine; the memory figure written with the
    // thousands separator of the national settings.
    static AboutDialogData collect(const NationalSettings& national);
    // "12,345 KB Free" for a number of bytes.
    static std::string memoryText(unsigned long long freeBytes, const NationalSettings& national);
    // The first of the programs found on the search path, or empty.
    static std::string findProgram(const std::vector<std::string>& names);
    // The system information programs looked for, best first.
    static const std::vector<std::string>& systemInfoPrograms();

    // Registers About with the window: the box through the dialog host.
    static void install(FileListWindow& window, DialogHost& dialogs);

private:
    AboutDialogData& data_;
    QPushButton* systemInfo_ = nullptr;
};

}  // namespace dw
