// The command table: every command of the menus and toolbars with its menu text, keys,
// status-bar prompt, tooltip and handler. MainWindow builds each QAction from it, so the
// texts live in one place.
#pragma once

#include <span>

namespace tarnwick {

class MainWindow;

enum class CommandMenu { None, File, Edit, MazeOptions, View, Help };

struct CommandEntry {
    int id = 0;
    CommandMenu menu = CommandMenu::None;
    const char* menuText = "";  // "&New\tCtrl+N": the part after the tab is the key shown
    const char* keys = "";      // QKeySequence texts separated by ";"
    const char* prompt = "";    // status-bar prompt
    const char* tooltip = "";   // toolbar tooltip; empty: none
    void (MainWindow::*handler)() = nullptr;  // null: nothing handles it, always disabled
    bool checkable = false;
};

// In menu order within each menu. Menu separators are not listed.
std::span<const CommandEntry> CommandTable();
const CommandEntry* FindCommand(int id);

}  // namespace tarnwick
