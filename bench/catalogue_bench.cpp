// Adds a million entries to the catalogue in sorted, reverse and shuffled name
// order, walks them, and removes a tenth; the same work on std::multiset (a
// balanced tree) runs alongside as the reference, and the ratio is printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/FileCatalogue.h"

using namespace dw;
using Clock = std::chrono::steady_clock;

namespace {

struct Sample {
    SharedPath dir;
    std::string name;
};

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times the whole sequence, including the sort the first walk does on a million pending slots.
double runCatalogue(const std::vector<Sample>& samples) {
    const auto start = Clock::now();
    FileCatalogue catalogue;
    // Raw pointers are taken before add, because a successful add releases the EntryPtr and leaves
    // it empty.
    std::vector<FileEntry*> added;
    added.reserve(samples.size());
    for (const Sample& s : samples) {
        // The arguments are the same as in runMultiset, so only the container differs between the
        // two figures.
        EntryPtr e = FileEntry::create(s.dir, s.name, 100, 0x2121, 0, 0);
        added.push_back(e.get());
        catalogue.add(e);
    }
    std::size_t walked = 0;
    auto w = catalogue.walk(true);
    while (w.next() != nullptr) ++walked;
    // Removes and destroys every tenth entry in the order they were added, 100,000 of a million.
    // The holes stay, since 100,000 is not more than half of the slots, and the descending walk
    // steps over them.
    for (std::size_t i = 0; i < added.size(); i += 10) catalogue.remove(*added[i], true);
    auto w2 = catalogue.walk(false);
    while (w2.next() != nullptr) ++walked;
    // Uses the count, so the result of the walks is observed.
    if (walked == 0) std::puts("");
    return seconds(start);
}

double runMultiset(const std::vector<Sample>& samples) {
    const auto start = Clock::now();
    struct Less {
        bool operator()(const EntryPtr& a, const EntryPtr& b) const {
            return FileEntry::catalogueLess(*a, *b);
        }
    };
    std::multiset<EntryPtr, Less> set;
    for (const Sample& s : samples) set.insert(FileEntry::create(s.dir, s.name, 100, 0x2121, 0, 0));
    std::size_t walked = 0;
    for (auto it = set.begin(); it != set.end(); ++it) ++walked;
    std::size_t i = 0;
    for (auto it = set.begin(); it != set.end();) {
        // Erases every tenth element in sorted order. The count matches the catalogue run, though
        // in shuffled order the entries are not the same.
        it = (i++ % 10 == 0) ? set.erase(it) : std::next(it);
    }
    for (auto it = set.rbegin(); it != set.rend(); ++it) ++walked;
    if (walked == 0) std::puts("");
    return seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::stoul(argv[1]) : 1000000;
    std::vector<Sample> samples;
    samples.reserve(n);
    SharedPath dir;
    for (std::size_t i = 0; i < n; ++i) {
        // A new directory comes every 40 samples, 25,000 for a million, and the samples of one
        // directory share one SharedPath.
        if (i % 40 == 0) dir = SharedPath("/bench/dir" + std::to_string(i / 40));
        char name[32];
        // Zero padding makes text order match number order, e.g. file00000009.txt before
        // file00000010.txt, so the samples start out sorted by name.
        std::snprintf(name, sizeof name, "file%08zu.txt", i);
        samples.push_back(Sample{dir, name});
    }
    std::printf("%zu entries; seconds for add + walk + remove a tenth + walk\n", n);
    std::printf("%-10s %12s %12s %8s\n", "order", "catalogue", "multiset", "ratio");
    // With a fixed seed, the shuffled order is the same on every run.
    std::mt19937 rng(1);
    for (const char* order : {"sorted", "reverse", "shuffled"}) {
        std::vector<Sample> s = samples;
        if (std::string(order) == "reverse") std::reverse(s.begin(), s.end());
        if (std::string(order) == "shuffled") std::shuffle(s.begin(), s.end(), rng);
        const double c = runCatalogue(s);
        const double m = runMultiset(s);
        // A ratio below 1 means the catalogue was faster: 0.40 s against 0.80 s prints 0.50.
        std::printf("%-10s %12.3f %12.3f %8.2f\n", order, c, m, c / m);
    }
    return 0;
}
