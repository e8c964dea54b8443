#pragma once
#include <cstddef>
#include <cstdint>

#include "ports/MenuItem.h"

namespace dw {

class FileListWindow;

// The File Attribute submenu (Archive, ReadOnly, System, Hidden): sets or
// clears one attribute on every selected file, on disk and in its entry, the
// first selected line deciding which way.
namespace attributecommands {

// The attribute bit of a command; 0 for any other id.
std::uint8_t bitOf(std::uint16_t id);

// Registers the four commands with the window, which must outlive them.
void install(FileListWindow& window);

// 0 no mark, 1 marked (one selected line that has the bit), 2 and 3 the same
// with several lines selected; 0 while the window is busy.
int checkState(FileListWindow& window, std::uint8_t bit);
CommandState enabler(FileListWindow& window, std::uint16_t id);

// The command handler.
void setAttributeOfSelection(FileListWindow& window, std::uint16_t id);

enum class ChangeMode { Toggle, Clear, Set };
// What closed the error box, or Changed.
enum class ChangeResult { Changed, Ok, Yes, No };
// Changes one line's file and entry; on failure the entry keeps its old byte
// and the user is told (OK with one selected line, Yes/No with several).
ChangeResult changeAttribute(FileListWindow& window, std::size_t line, std::uint8_t bit,
                             ChangeMode mode);

}  // namespace attributecommands

}  // namespace dw
