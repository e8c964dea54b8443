/*
 * Names each command by a 16-bit id. One id reaches the same handling whether it comes from a menu
 * item, a button or a key, so every value here must stay distinct.
 */
#pragma once
#include <cstdint>

namespace dw::cmd {

// Command ids: menu items, tool-bar buttons and accelerators carry the same ids.
inline constexpr std::uint16_t ExecuteFile = 500;
inline constexpr std::uint16_t VersionInfo = 501;
inline constexpr std::uint16_t ViewAsText = 502;
// Each List command's Relist partner takes the next id up: 503 and 504 here, 505 and 506 below,
// and 515 and 516 for the name order.
inline constexpr std::uint16_t ListDuplicates = 503;
inline constexpr std::uint16_t RelistDuplicates = 504;
inline constexpr std::uint16_t ListIdentical = 505;
inline constexpr std::uint16_t RelistIdentical = 506;
// Re-lists in the reserved modes (ListMode.h); no menu item or button sends them.
inline constexpr std::uint16_t RelistReserved507 = 508;
// The reserved re-list ids use only even numbers from 508 up, and 507, 509, 511, 513 and 519 are
// left undefined.
inline constexpr std::uint16_t RelistReserved509 = 510;
inline constexpr std::uint16_t RelistReserved511 = 512;
inline constexpr std::uint16_t RelistReserved513 = 514;
inline constexpr std::uint16_t ListByName = 515;
inline constexpr std::uint16_t RelistByName = 516;
inline constexpr std::uint16_t RelistReserved517 = 518;
inline constexpr std::uint16_t RelistReserved520 = 521;
// The ids are not contiguous: 522 to 525 and several other values are unused.
inline constexpr std::uint16_t ReverseOrder = 526;
inline constexpr std::uint16_t DeleteFile = 530;
inline constexpr std::uint16_t SelectAll = 532;
inline constexpr std::uint16_t SelectForDeletion = 534;  // Enter
inline constexpr std::uint16_t FindAndSelect = 535;
inline constexpr std::uint16_t Statistics = 537;
inline constexpr std::uint16_t Lowercase = 538;
inline constexpr std::uint16_t HideUnselected = 539;
inline constexpr std::uint16_t UseColours = 540;
inline constexpr std::uint16_t HideSelected = 541;
inline constexpr std::uint16_t Hour24 = 542;
inline constexpr std::uint16_t ListAllFiles = 545;
// The Show ids form one unbroken run, 550 through 555.
inline constexpr std::uint16_t ShowFilename = 550;
inline constexpr std::uint16_t ShowSize = 551;
inline constexpr std::uint16_t ShowDate = 552;
inline constexpr std::uint16_t ShowTime = 553;
inline constexpr std::uint16_t ShowAttributes = 554;
inline constexpr std::uint16_t ShowPath = 555;
inline constexpr std::uint16_t Font = 556;
inline constexpr std::uint16_t Colours = 557;
inline constexpr std::uint16_t ShowVersion = 558;
inline constexpr std::uint16_t ShowIcons = 559;
inline constexpr std::uint16_t GridLines = 560;
inline constexpr std::uint16_t Logging = 562;
// The attribute ids run 563 to 566 in the order hidden, system, read-only, archive, and the
// Compare ids follow straight on.
inline constexpr std::uint16_t AttrHidden = 563;
inline constexpr std::uint16_t AttrSystem = 564;
inline constexpr std::uint16_t AttrReadOnly = 565;
inline constexpr std::uint16_t AttrArchive = 566;
inline constexpr std::uint16_t CompareSize = 567;
inline constexpr std::uint16_t CompareDate = 568;
inline constexpr std::uint16_t CompareTime = 569;
inline constexpr std::uint16_t HideColumn = 601;
// The last ids lie far above the rest, between 24310 and 24389, and are not listed in order of
// value: Exit is lower than CopyToClipboard.
inline constexpr std::uint16_t CopyToClipboard = 24323;
inline constexpr std::uint16_t Exit = 24310;
inline constexpr std::uint16_t Print = 24337;
inline constexpr std::uint16_t PrintSetup = 24338;
inline constexpr std::uint16_t HelpContents = 24381;
inline constexpr std::uint16_t HelpOnHelp = 24382;
inline constexpr std::uint16_t About = 24389;

}  // namespace dw::cmd
