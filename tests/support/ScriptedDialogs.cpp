/*
 * Implements the three dialog overrides through one helper, play. play records the data each
 * dialog opened with and chooses the answer: the front of that dialog's queue, which is used up,
 * or else the standing answer, which stays in place.
 */
#include "support/ScriptedDialogs.h"

namespace dw::test {
namespace {

// Keeps what the dialog was given, then lets the next queued answer, or the
// standing one when none is queued, act on the dialog's data.
template <typename Data, typename Answer, typename Act>
bool play(Data& data, std::vector<Data>& shown, std::deque<Answer>& script, const Answer& standing,
          Act act) {
    // The copy is taken before the answer acts, so shown holds the data as the dialog opened, not
    // as it was answered.
    shown.push_back(data);
    if (script.empty()) return act(standing);
    // The answer is moved out before pop_front destroys the queue's element.
    const Answer answer = std::move(script.front());
    script.pop_front();
    return act(answer);
}

}  // namespace

bool ScriptedDialogs::runListDialog(ListDialogData& data) {
    return play(data, listShown, listScript_, list, [&](const ListAnswer& answer) {
        // Cancel leaves data untouched and returns false.
        if (!answer.ok) return false;
        data.directory = answer.directory;
        data.patterns = answer.patterns;
        return true;
    });
}

bool ScriptedDialogs::runFindSelectDialog(FindSelectData& data) {
    return play(data, findShown, findScript_, find, [&](const FindAnswer& answer) {
        if (!answer.ok) return false;
        data.patternText = answer.pattern;
        data.searchAttributes = answer.attributes;
        // The answer can only turn clearExisting off, never on.
        data.clearExisting = data.clearExisting && answer.keepClear;
        return true;
    });
}

bool ScriptedDialogs::runLoggingDialog(LoggingDialogData& data) {
    return play(data, loggingShown, loggingScript_, logging, [&](const LoggingAnswer& answer) {
        // inside runs even when the answer then cancels, and it sees the data before name and
        // overwrite are written.
        if (answer.inside) answer.inside(data);
        if (!answer.start) return false;
        data.name = answer.name;
        data.overwrite = answer.overwrite;
        return true;
    });
}

}  // namespace dw::test
