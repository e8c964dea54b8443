#include "support/ScriptedDialogs.h"

namespace dw::test {
namespace {

// The next queued answer, or the standing one when the queue is empty.
template <typename Answer>
Answer next(std::deque<Answer>& script, const Answer& standing) {
    if (script.empty()) return standing;
    Answer answer = std::move(script.front());
    script.pop_front();
    return answer;
}

}  // namespace

bool ScriptedDialogs::runListDialog(ListDialogData& data) {
    listShown.push_back(data);
    const ListAnswer answer = next(listScript_, list);
    if (!answer.ok) return false;
    data.directory = answer.directory;
    data.patterns = answer.patterns;
    return true;
}

bool ScriptedDialogs::runFindSelectDialog(FindSelectData& data) {
    findShown.push_back(data);
    const FindAnswer answer = next(findScript_, find);
    if (!answer.ok) return false;
    data.patternText = answer.pattern;
    data.searchAttributes = answer.attributes;
    data.clearExisting = data.clearExisting && answer.keepClear;
    return true;
}

bool ScriptedDialogs::runLoggingDialog(LoggingDialogData& data) {
    loggingShown.push_back(data);
    const LoggingAnswer answer = next(loggingScript_, logging);
    if (answer.inside) answer.inside(data);
    if (!answer.start) return false;
    data.name = answer.name;
    data.overwrite = answer.overwrite;
    return true;
}

}  // namespace dw::test
