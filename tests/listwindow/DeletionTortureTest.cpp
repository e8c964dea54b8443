// Deletion under attack: many small trees, each listed and deleted through
// the whole window (Delete on the first candidate, then Delete All), while
// one part of the tree is swapped at one moment of the run: before Delete, at
// a turn of the message pump between candidates, while a question is open
// (a directory's warning, a hidden file inside a tree, a "changed" box), or
// right after a removal was recorded (inside a tree being deleted, too).
//
// Every swap puts something that lies outside what was confirmed in the place
// of a part of the tree: a link to it, the thing itself moved in, or a bind
// mount of it. Outside, every name of the tree is there again, so that a
// removal that follows a link or trusts a name would hit it. After each run:
// - every file outside still has all its names (a second name of each, kept
//   in a vault, shows its link count), with its contents;
// - every line left in the list, and every catalogue entry, names something
//   that exists;
// - every path the log received named nothing any more when it was logged.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "listwindow/DeletionRig.h"
#include "support/PrivateMounts.h"
#include "support/TempTree.h"

namespace dw {
namespace {

using test::exists;

// The listed tree. Its files and p are selected one by one; t and u are
// selected as directories, with nothing inside them selected, so that they go
// as whole trees. The hidden files raise questions of their own.
const char* const kFiles[] = {"g.txt", "p/f1.txt",  "p/f2.txt",  "p/.f3",   "t/a.txt",
                              "t/.h",  "t/s/b.txt", "t/s/c.txt", "u/x.txt", "u/v/y.txt"};
// What a swap may take the place of: listed files and directories, the
// directory of listed files, parts of trees deleted whole.
const char* const kTargets[] = {"g.txt",     "p",    "p/f2.txt", "t",   "t/s",
                                "t/s/b.txt", "t/.h", "u",        "u/v", "u/x.txt"};
constexpr std::uint64_t kCanarySize = 9;

enum class Kind { Link, Real, Bind };
enum class Moment { BeforeDelete, Pump, Question, Record };

struct Scenario {
    const char* target;
    Kind kind;
    Moment moment;
    int step;  // the how-manieth pump, question or record

    std::string describe() const {
        static const char* kinds[] = {"link to", "real object from", "bind mount of"};
        static const char* moments[] = {"before Delete", "at pump", "at question", "after record"};
        return std::string(target) + " swapped for a " + kinds[static_cast<int>(kind)] +
               " outside, " + moments[static_cast<int>(moment)] +
               (moment == Moment::BeforeDelete ? "" : " " + std::to_string(step));
    }
};

// How many pumps, questions and records a run without any swap has.
struct Counts {
    int pumps = 0;
    int questions = 0;
    int records = 0;
};

// Runs one scenario in a fresh sandbox; returns every broken promise, empty
// when all held. Without a target, nothing is swapped and counts receives
// how many moments of each kind the run had.
std::vector<std::string> run(const Scenario* scenario, Counts* counts = nullptr) {
    std::vector<std::string> broken;
    test::Rig rig;
    test::TempTree& sandbox = rig.tree;
    std::vector<std::string> vault;
    sandbox.dir("vault");
    sandbox.dir("aside");
    for (const char* file : kFiles) {
        sandbox.file(std::string("tree/") + file, 1);
        const std::string canary = sandbox.file(std::string("outside/") + file, kCanarySize);
        vault.push_back(sandbox.path("vault/" + std::to_string(vault.size())));
        if (::link(canary.c_str(), vault.back().c_str()) != 0) return {"cannot make the vault"};
    }
    rig.dialogs.list.directory = sandbox.path("tree");
    if (!rig.window.command(cmd::ListByName)) return {"the tree could not be listed"};
    ListBox& list = rig.window.state().list;
    const std::string top = sandbox.path("tree") + "/";
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::string relative = list.entryAt(i)->fullPath().substr(top.size());
        if (relative.rfind("t/", 0) != 0 && relative.rfind("u/", 0) != 0) {
            list.setSelected(i, true);
        }
    }

    std::vector<std::string> mounted;
    bool swapped = false;
    int moments = 0;
    auto swap = [&] {
        if (scenario == nullptr || swapped) return;
        swapped = true;
        const std::string target = top + scenario->target;
        const std::string mirror = sandbox.path(std::string("outside/") + scenario->target);
        const std::string parent = target.substr(0, target.rfind('/'));
        struct stat st;
        const bool present = ::lstat(target.c_str(), &st) == 0;
        if (!exists(parent)) return;
        // Moving a real object or mounting one where nothing is any more is
        // no swap: it would only add to a directory that is yet to be asked
        // about, which the user then confirms with what is in it.
        if (!present && scenario->kind != Kind::Link) return;
        const std::string aside = sandbox.path("aside/taken");
        if (scenario->kind == Kind::Bind) {
            if (!test::PrivateMounts::bind(mirror, target)) {
                broken.push_back("cannot bind " + mirror);
                return;
            }
            mounted.push_back(target);
            return;
        }
        std::error_code ec;
        if (present) std::filesystem::rename(target, aside, ec);
        if (ec) {
            broken.push_back("cannot move " + target + " aside: " + ec.message());
            return;
        }
        if (scenario->kind == Kind::Link) {
            std::filesystem::create_symlink(mirror, target, ec);
        } else {
            std::filesystem::rename(mirror, target, ec);
        }
        if (ec) broken.push_back("cannot swap " + target + ": " + ec.message());
    };
    auto at = [&](Moment moment) {
        if (scenario != nullptr && scenario->moment == moment && ++moments == scenario->step) {
            swap();
        }
    };
    rig.feedback.onPump = [&] {
        if (counts != nullptr) ++counts->pumps;
        at(Moment::Pump);
    };
    rig.feedback.onAsk = [&](std::string_view) {
        if (counts != nullptr) ++counts->questions;
        at(Moment::Question);
    };
    rig.recorder.onRecord = [&](const std::string& path) {
        std::string logged = path;
        if (logged.size() > 1 && logged.back() == '/') logged.pop_back();
        if (exists(logged)) broken.push_back("logged but still there: " + path);
        if (counts != nullptr) ++counts->records;
        at(Moment::Record);
    };

    rig.window.command(cmd::DeleteFile);
    if (scenario != nullptr && scenario->moment == Moment::BeforeDelete) swap();
    rig.window.command(DeletionEngine::DeleteCommand);
    rig.window.command(DeletionEngine::DeleteAllCommand);

    if (rig.engine.state() != DeletionEngine::State::Idle)
        broken.push_back("the run is still open");
    if (rig.feedback.busyCount() != 0) broken.push_back("the window is still busy");
    for (std::size_t i = 0; i < vault.size(); ++i) {
        struct stat st;
        if (::lstat(vault[i].c_str(), &st) != 0 || st.st_nlink != 2 ||
            static_cast<std::uint64_t>(st.st_size) != kCanarySize) {
            broken.push_back(std::string("outside file lost a name: ") + kFiles[i]);
        }
    }
    for (std::size_t i = 0; i < list.count(); ++i) {
        const std::string path = list.entryAt(i)->fullPath();
        if (!exists(path)) broken.push_back("line left for something gone: " + path);
    }
    auto walk = rig.window.state().catalogue.walk(true);
    while (const FileEntry* entry = walk.next()) {
        if (!exists(entry->fullPath())) {
            broken.push_back("entry left for something gone: " + entry->fullPath());
        }
    }
    if (scenario == nullptr) {
        for (const char* selected : {"g.txt", "p", "t", "u"}) {
            if (exists(top + selected)) broken.push_back(std::string("not deleted: ") + selected);
        }
    }
    // Before the sandbox goes, or its removal would go behind the mounts.
    for (auto it = mounted.rbegin(); it != mounted.rend(); ++it) test::PrivateMounts::unmount(*it);
    return broken;
}

// Every scenario of the given kinds; the steps go as far as a run without a
// swap has moments.
std::vector<Scenario> scenarios(std::initializer_list<Kind> kinds, const Counts& counts) {
    std::vector<Scenario> all;
    for (const char* target : kTargets) {
        for (const Kind kind : kinds) {
            all.push_back({target, kind, Moment::BeforeDelete, 0});
            for (int step = 1; step <= counts.pumps; ++step) {
                all.push_back({target, kind, Moment::Pump, step});
            }
            for (int step = 1; step <= counts.questions; ++step) {
                all.push_back({target, kind, Moment::Question, step});
            }
            for (int step = 1; step <= counts.records; ++step) {
                all.push_back({target, kind, Moment::Record, step});
            }
        }
    }
    return all;
}

// The runs make and remove thousands of small files: in memory where the
// system has a place for that, the whole test takes seconds instead of a
// minute on a slow disk.
class InMemory {
public:
    InMemory() {
        const char* saved = std::getenv("TMPDIR");
        if (saved != nullptr) saved_ = saved;
        hadValue_ = saved != nullptr;
        if (::access("/dev/shm", W_OK | X_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
    }
    ~InMemory() {
        if (hadValue_) {
            ::setenv("TMPDIR", saved_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    std::string saved_;
    bool hadValue_ = false;
};

Counts plainRun() {
    Counts counts;
    const std::vector<std::string> broken = run(nullptr, &counts);
    for (const std::string& what : broken) ADD_FAILURE() << "without a swap: " << what;
    return counts;
}

TEST(DeletionTorture, LinksAndRealObjectsSwappedInAtEveryMomentTouchNothingOutside) {
    const InMemory inMemory;
    const Counts counts = plainRun();
    ASSERT_GE(counts.pumps, 5);
    ASSERT_GE(counts.questions, 5);
    ASSERT_GE(counts.records, 12);
    std::size_t runs = 0;
    for (const Scenario& scenario : scenarios({Kind::Link, Kind::Real}, counts)) {
        ++runs;
        for (const std::string& what : run(&scenario)) {
            ADD_FAILURE() << scenario.describe() << ": " << what;
        }
    }
    EXPECT_GE(runs, 500u);
    std::printf("%zu runs: %d pumps, %d questions, %d records each\n", runs, counts.pumps,
                counts.questions, counts.records);
}

// The same with bind mounts, in a mount namespace of the test's own.
TEST(DeletionTorture, BindMountsAtEveryMomentTouchNothingOutside) {
    const InMemory inMemory;
    const Counts counts = plainRun();
    const int status = test::PrivateMounts::run([&] {
        // Whether this sandbox allows mounts at all.
        test::TempTree probe;
        probe.dir("a");
        probe.dir("b");
        if (!test::PrivateMounts::bind(probe.path("a"), probe.path("b"))) {
            return test::PrivateMounts::Refused;
        }
        test::PrivateMounts::unmount(probe.path("b"));
        int failures = 0;
        for (const Scenario& scenario : scenarios({Kind::Bind}, counts)) {
            for (const std::string& what : run(&scenario)) {
                std::fprintf(stderr, "%s: %s\n", scenario.describe().c_str(), what.c_str());
                ++failures;
            }
        }
        return failures > 200 ? 200 : failures;
    });
    if (status == test::PrivateMounts::Refused) GTEST_SKIP() << "mounts are not allowed here";
    EXPECT_EQ(status, 0) << "broken promises (listed on standard error)";
}

}  // namespace
}  // namespace dw
