// The mouse handling of the edit tools. MazeWidget translates nothing itself: it hands every
// mouse event of its viewport to the ToolInput made by MakeToolInput(), which the tools' own
// source file defines. Until the tools arrive the mouse does nothing.
#pragma once

#include <memory>

class QMouseEvent;

namespace tarnwick {

class DocumentSession;
class MazeWidget;

class ToolInput {
  public:
    virtual ~ToolInput() = default;
    // Positions are viewport pixels; widget.ScrollPosition() gives the scroll offset and
    // widget.tool the current tool.
    virtual void MousePress(QMouseEvent& event) { (void)event; }
    virtual void MouseRelease(QMouseEvent& event) { (void)event; }
    virtual void MouseMove(QMouseEvent& event) { (void)event; }
    virtual void MouseDoubleClick(QMouseEvent& event) { (void)event; }
};

// The input lives as long as widget.
std::unique_ptr<ToolInput> MakeToolInput(MazeWidget& widget, DocumentSession& session);

}  // namespace tarnwick
