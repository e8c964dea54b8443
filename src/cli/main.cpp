// diskwarden-list: the list commands of Diskwarden without a window. It runs
// the same pipeline as the desktop program, so its lines are the lines the
// desktop list would show for the same tree and options.

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "catalogue/LineFormatter.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleFeedback.h"
#include "cli/ExitStatus.h"
#include "cli/ListPrinter.h"
#include "listing/ListPipeline.h"
#include "listing/ListState.h"
#include "platform/DosAttributes.h"
#include "platform/FileServices.h"
#include "ports/DialogHost.h"
#include "ports/ListMode.h"
#include "text/NationalSettings.h"

namespace {

namespace exitstatus = dw::exitstatus;

// The pipeline is driven with scan already chosen, so no dialog is ever shown;
// should one be asked for all the same, it is answered with Cancel.
class NoDialogs : public dw::DialogHost {
public:
    bool runListDialog(dw::ListDialogData&) override { return false; }
};

void writeAll(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

int complain(std::string_view message) {
    std::string line(dw::ConsoleFeedback::MessagePrefix);
    line += message;
    line += '\n';
    writeAll(stderr, line);
    return exitstatus::Trouble;
}

// Writes text to standard output for --help and --version; a write that fails
// (a full disk, a closed pipe) is said on standard error, not only in the
// exit status.
int inform(std::string_view text, std::string_view what) {
    errno = 0;
    int error = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) error = errno;
    if (std::fflush(stdout) != 0 && error == 0) error = errno;
    if (error == 0 && std::ferror(stdout) != 0) error = EIO;
    if (error == 0) return exitstatus::Listed;
    return complain("cannot write the " + std::string(what) + ": " +
                    dw::FileServices::errorText(error));
}

// Scans, lists and prints, then ends the process itself (the end says why).
[[noreturn]] void listDirectory(const dw::CommandLine& command) {
    dw::ListState state;
    state.national = dw::readNationalSettings();
    state.options = command.optionWord();
    state.ascendingOrder = !command.descending();
    state.patterns = command.patterns();

    dw::FileServices services;
    int error = services.changeDirectory(command.directory());
    if (error == 0) {
        // changeDirectory only needs the right to enter; a scan also needs to
        // read, and a directory it cannot read would pass for an empty one.
        error = services.search(services.currentDirectory(), dw::searchmask::Scan).error();
    }
    if (error != 0) {
        std::_Exit(complain("cannot scan " + dw::CommandLine::quoted(command.directory()) + ": " +
                            dw::FileServices::errorText(error)));
    }

    // Progress is for a person watching; a pipe or a file gets the summary only.
    dw::ConsoleFeedback feedback(stderr, ::isatty(STDERR_FILENO) == 1);
    NoDialogs dialogs;
    dw::ListPipeline pipeline(state, services, feedback, dialogs);
    // Each directory that cannot be read is named as it is met; the closing
    // line counts them and the exit status says the list is not whole.
    pipeline.hooks().directoryNotRead = [&feedback](std::string_view path,
                                                    std::string_view reason) {
        feedback.message("cannot read " + dw::CommandLine::quoted(path) + ": " +
                         std::string(reason));
    };
    const dw::ListOutcome outcome =
        pipeline.runList(command.patterns(), command.mode(), true, true);
    feedback.endProgress();

    const std::string& summary = feedback.status();
    const bool grouped = dw::mode::isGroupMode(command.mode());
    const auto options = static_cast<std::uint16_t>(state.options & 0xFFFF);

    dw::ListPrinter printer(stdout);
    if (command.format() == dw::CommandLine::Format::Json) {
        dw::ListPrinter::RunInfo info;
        info.mode = command.modeName();
        info.directory = state.scanPath;
        info.patterns = command.patterns();
        info.summary = summary;
        printer.printJson(state.list, grouped, info);
    } else {
        const dw::LineFormatter formatter(state.national, options);
        printer.printText(state.list, formatter, command.columnMask(), grouped);
    }
    if (!printer.finish()) {
        std::_Exit(
            complain("cannot write the list: " + dw::FileServices::errorText(printer.error())));
    }

    writeAll(stderr, summary + "\n");
    // A run cut short (out of memory) still prints what it found, then says
    // so: a partial list must not pass for a whole one.
    const int status = exitstatus::of(outcome);
    if (status == exitstatus::Trouble) feedback.message(exitstatus::troubleText(outcome));
    // Handing a million entries back to the allocator one by one takes a
    // noticeable share of a large run, and the system takes the whole heap
    // back at once; everything the user sees has been written by now.
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");

    dw::CommandLine command;
    command.parse(argc, argv);
    switch (command.action()) {
        case dw::CommandLine::Action::Help:
            return inform(dw::CommandLine::helpText(), "help");
        case dw::CommandLine::Action::Version:
            return inform(dw::CommandLine::versionText() + "\n", "version");
        case dw::CommandLine::Action::Error:
            return complain(command.error());
        case dw::CommandLine::Action::List:
            break;
    }

    try {
        listDirectory(command);
    } catch (const std::bad_alloc&) {
        // Whatever was written so far stays; the run is not passed off as whole.
        std::fflush(stdout);
        return complain("out of memory");
    }
}
