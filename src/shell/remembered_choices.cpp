/*
 * Moves the export and mask choices between their structs and the settings store. Each reader
 * starts from a default-constructed struct and keeps a stored value only if it passes its check,
 * while the writers store what they are given as it is.
 */
#include "shell/remembered_choices.h"

#include <QDir>
#include <QFileInfo>

#include "model/settings_store.h"
#include "render/image_export.h"

namespace tarnwick {

namespace {

constexpr const char* kExport = "Export";
constexpr const char* kMask = "Mask";
constexpr const char* kStretch = "stretch";
constexpr const char* kProportions = "proportions";

}  // namespace

ExportMemory ReadExportMemory(SettingsStore& settings) {
    ExportMemory memory;
    const QString folder = QString::fromStdString(settings.ReadText(kExport, "Folder", ""));
    // A relative path would depend on the working directory, so it is refused even when it names a
    // folder.
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
        memory.folder = folder;
    const int dpi = settings.ReadInt(kExport, "Dpi", memory.dpi);
    if (dpi >= 1 && dpi <= kMaxExportDpi) memory.dpi = dpi;
    return memory;
}

void WriteExportMemory(SettingsStore& settings, const ExportMemory& memory) {
    settings.WriteText(kExport, "Folder", memory.folder.toStdString());
    settings.WriteInt(kExport, "Dpi", memory.dpi);
}

MaskOptions ReadMaskOptions(SettingsStore& settings) {
    const MaskOptions defaults;
    MaskOptions options;
    const int invert = settings.ReadInt(kMask, "Invert", 0);
    // Only 1 inverts; another number, such as 2 or -1, reads as not inverted.
    options.invert = invert == 1;
    // The bounds go together: one out of range or overlapping the other gives both defaults.
    options.darkBelow = settings.ReadInt(kMask, "DarkBelow", defaults.darkBelow);
    options.brightAbove = settings.ReadInt(kMask, "BrightAbove", defaults.brightAbove);
    // Check judges the bounds together, so it runs after both are read; fit still holds its
    // default here.
    if (!options.Check().ok()) {
        options.darkBelow = defaults.darkBelow;
        options.brightAbove = defaults.brightAbove;
    }
    const std::string fit = settings.ReadText(kMask, "Fit", kStretch);
    // Any word but the exact one for proportions means stretch.
    options.fit = fit == kProportions ? MaskFit::KeepProportions : MaskFit::Stretch;
    return options;
}

void WriteMaskOptions(SettingsStore& settings, const MaskOptions& options) {
    settings.WriteInt(kMask, "Invert", options.invert ? 1 : 0);
    settings.WriteInt(kMask, "DarkBelow", options.darkBelow);
    settings.WriteInt(kMask, "BrightAbove", options.brightAbove);
    settings.WriteText(kMask, "Fit", options.fit == MaskFit::KeepProportions ? kProportions
                                                                             : kStretch);
}

}  // namespace tarnwick
