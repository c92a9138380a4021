/*
 * Passes the document's requests on to its views: redraws and the wait cursor loop over the whole
 * list, while the pause, activation and setup sheet go to the front entry alone. The loops walk
 * views_ itself, so a callback must not add or remove views.
 */
#include "model/document_views.h"

#include <algorithm>

namespace tarnwick {

// A view added twice keeps one entry at its first position, so it is not drawn twice.
void DocumentViewList::Add(DocumentViews& view) {
    if (std::find(views_.begin(), views_.end(), &view) == views_.end()) views_.push_back(&view);
}

void DocumentViewList::Remove(DocumentViews& view) {
    views_.erase(std::remove(views_.begin(), views_.end(), &view), views_.end());
}

void DocumentViewList::UpdateAllViews() {
    for (DocumentViews* v : views_) v->UpdateAllViews();
}

void DocumentViewList::DrawChangedCell(int column, int row, int lattice) {
    for (DocumentViews* v : views_) v->DrawChangedCell(column, row, lattice);
}

void DocumentViewList::BeginWaitCursor() {
    for (DocumentViews* v : views_) v->BeginWaitCursor();
}

void DocumentViewList::EndWaitCursor() {
    for (DocumentViews* v : views_) v->EndWaitCursor();
}

void DocumentViewList::AnimationPause(int milliseconds) {
    if (!views_.empty()) views_.front()->AnimationPause(milliseconds);
}

void DocumentViewList::ActivateFirstView() {
    if (!views_.empty()) views_.front()->ActivateFirstView();
}

bool DocumentViewList::RunSetupSheet(MazeDocument& doc, int page) {
    return !views_.empty() && views_.front()->RunSetupSheet(doc, page);
}

}  // namespace tarnwick
