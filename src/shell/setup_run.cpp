/*
 * Drives one run of the sheet: the document's current setup becomes sheet values, the host runs
 * the sheet on them, and after OK the result goes into the document before the panel flag and its
 * timer follow.
 */
#include "shell/setup_run.h"

#include "model/maze_document.h"
#include "model/maze_setup.h"

namespace tarnwick {

bool RunSetupSheet(SetupStep doc, int startPage, SetupSheetHost& host) {
    SetupValues v = FillSetupValues(doc.Document(), host.PanelVisible(),
                                    ReadSetting(doc.Settings(), Setting::CircularCells),
                                    ReadSetting(doc.Settings(), Setting::CircularPercentRad));
    doc.KeepScale(v.scale);
    const bool ok = host.RunSheet(v, startPage);
    if (ok) {
        const SetupResult taken =
            doc.Apply(ChoiceOf(v), [&host] { return host.ConfirmLoss(); });
        // When Apply takes nothing, the panel flag, its timer and the ring values are left alone.
        if (!taken.taken) {
            doc.Redraw();
            return true;
        }
        host.SetPanelVisible(v.showPanel);
        host.RestartPanelReloadTimer();
    }
    // After Cancel too; a new document lays itself out again after the sheet and takes them.
    doc.GiveRingValues(v.innerCells, v.innerPercent);
    doc.Redraw();
    return ok;
}

}  // namespace tarnwick
