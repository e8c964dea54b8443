#pragma once
#include <functional>
#include <string_view>

#include "ports/RecordingFeedback.h"

namespace dw::test {

// Recording feedback that lets a test act the moment a question is asked,
// before it is answered (as another program may while a box is open).
class QuestionFeedback : public RecordingFeedback {
public:
    Answer ask(std::string_view text, std::string_view caption, Icon icon,
               Buttons buttons) override {
        if (onAsk) onAsk(text);
        return RecordingFeedback::ask(text, caption, icon, buttons);
    }
    std::function<void(std::string_view)> onAsk;
};

}  // namespace dw::test
