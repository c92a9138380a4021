// The choices the window remembers from one run to the next, each kept in the settings store
// in a section of its own:
//   [Export] Folder=  the folder File > Export last wrote to (an absolute path)
//            Dpi=     the PNG resolution last chosen (1 to the exports' kMaxExportDpi)
//   [Mask]   Invert=       1 when dark parts erase and bright parts blacken, else 0
//            DarkBelow=    the dark bound, 0 to 765
//            BrightAbove=  the bright bound, 0 to 765
//            Fit=          stretch or proportions
// A value that is missing or absurd (a folder that is not there, a bound out of range or
// bounds that overlap, an unknown word) reads as its default, so a damaged settings file never
// reaches a dialog.
#pragma once

#include "shell/picture_export.h"
#include "view/mask.h"

namespace tarnwick {

class SettingsStore;

ExportMemory ReadExportMemory(SettingsStore& settings);
void WriteExportMemory(SettingsStore& settings, const ExportMemory& memory);

MaskOptions ReadMaskOptions(SettingsStore& settings);
void WriteMaskOptions(SettingsStore& settings, const MaskOptions& options);

}  // namespace tarnwick
