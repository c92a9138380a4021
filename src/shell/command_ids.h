// Command identifiers. The tool commands share their values with EditTool.
#pragma once

namespace tarnwick::CommandId {

// Gives each command a distinct int, so that the values can serve as case labels of one switch.
// The values fall into separate number ranges and are not listed in strict numeric order, so a new
// one has to be checked against the whole list.
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int PrintSetup = 57606;
inline constexpr int Print = 57607;
inline constexpr int PrintPreview = 57609;
inline constexpr int RecentFile1 = 57616;  // 57616 to 57619
// A count, not a command: entry i is RecentFile1 + i, for i from 0 to 3. A count above 18 would
// run into Copy at 57634.
inline constexpr int RecentFileCount = 4;
inline constexpr int Exit = 57665;
inline constexpr int Undo = 57643;
inline constexpr int Redo = 57644;
inline constexpr int Cut = 57635;
inline constexpr int Copy = 57634;
inline constexpr int Paste = 57637;
inline constexpr int About = 57664;
inline constexpr int NextPane = 57680;
inline constexpr int PreviousPane = 57681;
// This and StatusBar lie far above the 57600 to 57681 block, so a range test on that block misses
// them.
inline constexpr int SystemToolbar = 59392;
inline constexpr int StatusBar = 59393;

// A value shared with EditTool has to change in both places.
inline constexpr int MakeMaze = 32771;
inline constexpr int MazeSetup = 32772;
inline constexpr int ResetCell = 32773;
inline constexpr int Blacken = 32774;
inline constexpr int Stop = 32778;
inline constexpr int Start = 32779;
inline constexpr int Whiten = 32780;
inline constexpr int GrowFromSelector = 32782;
inline constexpr int EditToolbar = 32783;
inline constexpr int SolveMaze = 32784;
inline constexpr int ClearMaze = 32787;
inline constexpr int HomePage = 32789;
inline constexpr int PrintingPenWidth = 32790;
inline constexpr int ApplyMask = 32792;
inline constexpr int SaveBmp = 32793;
inline constexpr int SaveEmf = 32794;
inline constexpr int HearAbout = 32795;
inline constexpr int ShowMaskGallery = 32796;
inline constexpr int ShowTemplateGallery = 32798;
inline constexpr int PageSetup = 32801;
inline constexpr int CheckUpdates = 32802;
inline constexpr int UserManual = 32803;

// Commands of our own, beyond the original resources.
inline constexpr int ExportPicture = 33001;
inline constexpr int ZoomIn = 33010;
inline constexpr int ZoomOut = 33011;
inline constexpr int ZoomActualSize = 33012;
inline constexpr int ZoomFitPage = 33013;
// The digit in the name is not the offset: Brush5 is Brush1 + 2.
inline constexpr int Brush1 = 33020;
inline constexpr int Brush3 = 33021;
inline constexpr int Brush5 = 33022;
inline constexpr int RectangleMode = 33023;

}  // namespace tarnwick::CommandId
