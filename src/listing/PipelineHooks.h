#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace dw {

// What the list commands ask of the window around them. Each hook may be left
// empty where there is no window (the command-line program, most tests).
struct PipelineHooks {
    // Ends a running deletion before the catalogue changes under it.
    std::function<void()> endDeletion;
    // The line height and the header's columns follow the new list.
    std::function<void()> remeasure;
    // Painting of the list off while it is filled, on again afterwards.
    std::function<void(bool)> setRedraw;
    // The tool bar's directory field shows where a drop was taken from.
    std::function<void(const std::string&)> showDirectory;
    // A directory of the tree could not be read; reason says why, in words.
    // The window only counts them (the closing status text says how many);
    // the command line names each one.
    std::function<void(std::string_view path, std::string_view reason)> directoryNotRead;
};

}  // namespace dw
