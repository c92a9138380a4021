#include "shell/setup_run.h"

#include "model/maze_document.h"
#include "model/maze_setup.h"

namespace tarnwick {
namespace {

void Redraw(MazeDocument& doc) {
    doc.redrawNeeded = 1;
    if (doc.views) doc.views->UpdateAllViews();
}

}  // namespace

bool RunSetupSheet(MazeDocument& doc, int startPage, SetupSheetHost& host) {
    SetupValues v =
        FillSetupValues(doc, host.PanelVisible(), ReadSetting(doc.settings, Setting::CircularCells),
                        ReadSetting(doc.settings, Setting::CircularPercentRad));
    const bool ok = host.RunSheet(v, startPage);
    if (ok) {
        const SetupResult taken =
            ApplySetup(doc, ChoiceOf(v), [&host] { return host.ConfirmLoss(); });
        if (!taken.taken) {
            Redraw(doc);
            return true;
        }
        host.SetPanelVisible(v.showPanel);
        host.RestartPanelReloadTimer();
    }
    // After Cancel too; a new document lays itself out again after the sheet and takes them.
    GiveRingValues(doc, v.innerCells, v.innerPercent);
    Redraw(doc);
    return ok;
}

}  // namespace tarnwick
