// The edit tools' mouse input: Qt's mouse events of the maze widget's viewport turned into the
// view's mouse handling. Presses and moves count over the viewport only; a drag ends when its
// button is released anywhere, and a move with no button held ends a drag whose release went
// elsewhere (another window took it), so a drag never paints on by itself.
#include <QMouseEvent>

#include "shell/document_session.h"
#include "shell/maze_widget.h"
#include "shell/tool_input.h"
#include "view/edit_tools.h"

namespace tarnwick {

namespace {

class MouseToolInput final : public ToolInput {
  public:
    MouseToolInput(MazeWidget& widget, DocumentSession& session)
        : widget_(widget), session_(session) {}

    void MousePress(QMouseEvent& event) override {
        if (!Usable(event)) return;
        MazeView& view = widget_.View();
        if (event.button() == Qt::LeftButton) {
            session_.BeginCellEdit(ToolName(widget_.tool, false));
            OnLeftButtonDown(view, widget_, At(event), widget_.tool);
            widget_.ShowRectangle();
        } else if (event.button() == Qt::RightButton) {
            session_.BeginCellEdit(ToolName(widget_.tool, true));
            OnRightButtonDown(view, widget_, At(event), widget_.tool);
            widget_.ShowRectangle();
        }
    }

    void MouseRelease(QMouseEvent& event) override {
        if (event.button() == Qt::LeftButton || event.button() == Qt::RightButton)
            OnButtonUp(widget_.View(), widget_, event.modifiers() & Qt::ShiftModifier,
                       widget_.tool);
        widget_.ShowRectangle();
    }

    void MouseMove(QMouseEvent& event) override {
        if (!(event.buttons() & (Qt::LeftButton | Qt::RightButton)) &&
            widget_.View().dragState != DragState::None)
            OnButtonUp(widget_.View(), widget_, event.modifiers() & Qt::ShiftModifier,
                       widget_.tool);
        if (Usable(event)) OnMouseMove(widget_.View(), widget_, At(event), widget_.tool);
        widget_.ShowRectangle(event.modifiers() & Qt::ShiftModifier);
    }

    // The second press of a double click does nothing: the view takes no double clicks.

  private:
    // The name of a click's or drag's step in the Edit menu: the right button resets cells
    // with every tool but START and STOP.
    static std::string ToolName(EditTool tool, bool right) {
        if (tool == EditTool::Start) return "Start";
        if (tool == EditTool::Stop) return "Stop";
        if (right) return "Reset Cell";
        switch (tool) {
            case EditTool::Blacken:
                return "Blacken";
            case EditTool::Whiten:
                return "Whiten";
            default:
                return "Reset Cell";
        }
    }

    static Point At(const QMouseEvent& event) {
        const QPoint p = event.position().toPoint();
        return {p.x(), p.y()};
    }

    // Events beside the viewport are the ones another window would have received; nothing
    // reaches the document while one of its operations runs.
    bool Usable(const QMouseEvent& event) const {
        return !session_.IsBusy() &&
               widget_.viewport()->rect().contains(event.position().toPoint());
    }

    MazeWidget& widget_;
    DocumentSession& session_;
};

}  // namespace

std::unique_ptr<ToolInput> MakeToolInput(MazeWidget& widget, DocumentSession& session) {
    return std::make_unique<MouseToolInput>(widget, session);
}

}  // namespace tarnwick
