/*
 * Builds and registers the About box. collect gathers every text on this machine into
 * AboutDialogData: product and version strings, the system name with its kernel release, free
 * memory from sysinfo, and the first system information program found on the search path. install
 * ties the About command to running that data through the DialogHost, and the constructor lays it
 * out with the picture on the left, texts and a facts grid on the right and the buttons below. The
 * dialog holds the data by reference, so the data must outlive it.
 */
#include "qt/AboutDialog.h"

#include <sys/sysinfo.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

#include "listwindow/FileListWindow.h"
#include "ports/CommandIds.h"
#include "qt/QtText.h"
#include "qt/ToolBarIcons.h"
#include "text/StringTable.h"
#include "text/TextFormat.h"

namespace dw {

// data_ is read again when System Info is clicked, for startSystemInfo and the program path.
AboutDialog::AboutDialog(AboutDialogData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setWindowTitle(qtext(data.caption));
    const QPixmap picture = QPixmap::fromImage(ToolBarIcons::appImage(48));
    setWindowIcon(QIcon(picture));

    auto* icon = new QLabel(this);
    icon->setPixmap(picture);
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* product = new QLabel(qtext(data.product), this);
    product->setObjectName("Product");
    product->setAlignment(Qt::AlignCenter);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    auto* version = new QLabel(qtext(data.version), this);
    version->setObjectName("Version");
    version->setAlignment(Qt::AlignCenter);

    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(qtext(strings::AboutSystemLabel), this), 0, 0);
    auto* system = new QLabel(qtext(data.system), this);
    system->setObjectName("System");
    facts->addWidget(system, 0, 1);
    facts->addWidget(new QLabel(qtext(strings::AboutMemoryLabel), this), 1, 0);
    auto* memory = new QLabel(qtext(data.memory), this);
    memory->setObjectName("Memory");
    facts->addWidget(memory, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The button exists only when a program path was found; otherwise systemInfo_ stays null, as
    // systemInfoButton then reports.
    if (!data.systemInfoProgram.empty()) {
        systemInfo_ =
            buttons->addButton(qtext(strings::AboutSystemInfo), QDialogButtonBox::ActionRole);
        connect(systemInfo_, &QPushButton::clicked, this, [this] {
            // A missing start function and a failed start both end in the warning that names the
            // program path.
            if (data_.startSystemInfo && data_.startSystemInfo()) return;
            QMessageBox::warning(
                this, qtext(strings::Caption),
                qtext(strings::format(strings::AboutCannotRun, {data_.systemInfoProgram})));
        });
    }

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addLayout(facts);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

std::string AboutDialog::memoryText(unsigned long long freeBytes,
                                    const NationalSettings& national) {
    // Bytes become whole KB by truncating division: 12,345,678 bytes give 12,056 KB, written with
    // the national thousands separator.
    return strings::format(strings::AboutMemoryFree,
                           {formatNumber("%llu", freeBytes / 1024, national)});
}

const std::vector<std::string>& AboutDialog::systemInfoPrograms() {
    static const std::vector<std::string> names = {"hardinfo2", "hardinfo", "kinfocenter",
                                                   "gnome-system-monitor"};
    return names;
}

std::string AboutDialog::findProgram(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const QString path = QStandardPaths::findExecutable(qtext(name));
        // The first hit in list order wins, even when later names are installed too.
        if (!path.isEmpty()) return path.toStdString();
    }
    return {};
}

AboutDialogData AboutDialog::collect(const NationalSettings& national) {
    AboutDialogData data;
    const std::string_view product = strings::text(strings::Caption);
    data.caption = strings::format(strings::AboutCaption, {product});
    data.product = std::string(product);
    const std::string suffix = " (" + QSysInfo::currentCpuArchitecture().toStdString() + ")";
    data.version = strings::format(strings::AboutVersion,
                                   {strings::text(strings::AboutVersionLabel), DW_VERSION, suffix});
    data.system = QSysInfo::prettyProductName().toStdString() + ", Linux " +
                  QSysInfo::kernelVersion().toStdString();
    struct sysinfo info {};
    // When sysinfo fails the memory text stays empty.
    if (sysinfo(&info) == 0) {
        // freeram counts units of mem_unit bytes; the product is taken in 64 bits so a large
        // memory does not overflow.
        data.memory =
            memoryText(static_cast<unsigned long long>(info.freeram) * info.mem_unit, national);
    }
    data.systemInfoProgram = findProgram(systemInfoPrograms());
    // Captured by value, so the start function does not depend on the data object it is stored in.
    const std::string program = data.systemInfoProgram;
    // Started directly, never through a shell.
    data.startSystemInfo = [program] {
        // An empty path starts nothing and reports failure.
        return !program.empty() && QProcess::startDetached(qtext(program), {});
    };
    return data;
}

void AboutDialog::install(FileListWindow& window, DialogHost& dialogs) {
    window.registerCommand(
        cmd::About,
        [&window, &dialogs] {
            // Ignored while an operation runs or a modeless dialog is open; the enabler below
            // greys the item in that same case.
            if (window.feedback().isBusy()) return;
            AboutDialogData data = collect(window.state().national);
            dialogs.runAboutDialog(data);
        },
        [&window] {
            return CommandState{!window.feedback().isBusy(), false, {}};
        });
}

}  // namespace dw
