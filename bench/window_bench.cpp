// The list window's commands on a million listed lines: each figure is printed
// with its ratio to the time budget the desktop program must meet.
#include <chrono>
#include <cstdio>
#include <string>

#include "listwindow/FileListWindow.h"
#include "ports/RecordingFeedback.h"

using namespace dw;
using Clock = std::chrono::steady_clock;

namespace {

// Find and Select gets a fixed *.bak pattern with clearExisting set and a true return, so it runs
// without anyone answering.
class NoDialogs : public DialogHost {
public:
    bool runListDialog(ListDialogData&) override { return false; }
    bool runFindSelectDialog(FindSelectData& data) override {
        data.patternText = "*.bak";
        data.searchAttributes = 0x8000;
        data.clearExisting = true;
        return true;
    }
};

// Reports the same way as gui_bench, but timed with steady_clock.
template <typename F>
void measure(const char* what, double budgetMs, F&& f) {
    const auto start = Clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%-34s %10.2f ms  budget %6.0f ms  ratio %5.2f\n", what, ms, budgetMs, ms / budgetMs);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::stoul(argv[1]) : 1000000;
    FileServices services("/");
    RecordingFeedback feedback;
    NoDialogs dialogs;
    FileListWindow window(services, feedback, dialogs);
    // A fixed character width of 8, since this bench has no font to measure.
    window.setupWindow(8);
    ListState& state = window.state();
    const char* extensions[] = {"txt", "bak", "doc", "c", "h", "exe", "tmp", "zip"};
    SharedPath dir;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 40 == 0) dir = SharedPath("/bench/d" + std::to_string(i / 40));
        // About a third of the names occur three times, like a cluttered disk.
        const std::size_t stem = (i * 7919) % (n / 3 + 1);
        const std::string name = "name" + std::to_string(stem) + "." + extensions[stem % 8];
        EntryPtr e = FileEntry::create(dir, name, i % 5000, 0x2121, 0, 0);
        // add, unlike addUnique, looks each entry up in the identity set before taking it.
        state.catalogue.add(e);
    }
    std::printf("%zu entries\n", state.catalogue.count());
    measure("first list by name (sort + fill)", 2000, [&] { window.pipeline().generateList(true); });
    measure("Select All", 50, [&] { window.command(cmd::SelectAll); });
    measure("Deselect All", 50, [&] { window.command(cmd::SelectAll); });
    // Line n / 2, which is 500,000 for a million.
    measure("click", 50, [&] { window.onLeftPress(static_cast<long>(n / 2), false, false); });
    measure("Ctrl+click", 50, [&] { window.onLeftPress(static_cast<long>(n / 3), true, false); });
    // The last line, n - 1, lies far from the earlier clicks, so the range spans a large part of
    // the list.
    measure("Shift+click range", 50, [&] { window.onLeftPress(static_cast<long>(n - 1), false, true); });
    measure("idle recount to the end", 1000, [&] {
        // Calls idleAction until it returns false; the budget covers every step together, not one
        // step.
        while (window.selection().idleAction()) {
        }
    });
    // Every other line selected, then hidden.
    window.command(cmd::SelectAll);
    // The same pair of SelectAll commands as the timed Select All and Deselect All above, issued
    // before the lines are marked.
    window.command(cmd::SelectAll);
    for (std::size_t i = 0; i < state.list.count(); i += 2) state.list.setMark(i, true);
    measure("Hide Selected (half the lines)", 1000, [&] { window.command(cmd::HideSelected); });
    measure("Find and Select over the catalogue", 1000, [&] { window.command(cmd::FindAndSelect); });
    measure("List All Files", 1000, [&] { window.command(cmd::ListAllFiles); });
    measure("re-list duplicates", 1000, [&] { window.command(cmd::RelistDuplicates); });
    std::printf("%zu duplicate lines\n", state.list.count());
    measure("reverse order", 1000, [&] { window.command(cmd::ReverseOrder); });
    return 0;
}
