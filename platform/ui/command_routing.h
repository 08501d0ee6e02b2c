#pragma once
#include <vector>

#include "platform/ui/window.h"

namespace plat {

// Something commands are routed to that is not a window: the document, the
// application object.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when handled; routing stops at the first handler.
    virtual bool OnCommand(int id, int notification, WindowId sender) = 0;
};

class ViewWindow;

// A document with its views. Views attach themselves; when the last one
// goes, OnLastViewGone runs (a document that owns itself may delete itself).
class Document : public CommandTarget {
public:
    ~Document() override;
    bool OnCommand(int /*id*/, int /*notification*/, WindowId /*sender*/) override { return false; }
    // Invalidates every view (they repaint when the queue is idle).
    void UpdateAllViews();
    std::vector<ViewWindow*> Views() const;

protected:
    virtual void OnLastViewGone() {}

private:
    friend class ViewWindow;
    void Attach(ViewWindow& view);
    void Detach(ViewWindow& view);
    std::vector<ViewWindow*> views_;
};

// A window attached to a document: its commands go to the view, then to
// the document.
class ViewWindow : public Window {
public:
    ~ViewWindow() override;
    void AttachDocument(Document* document);
    Document* GetDocument() const { return document_; }
    bool RouteCommand(int id, int notification, WindowId sender) override;
    intptr_t WindowProc(const Message& message) override;

private:
    friend class Document;
    Document* document_ = nullptr;
};

// The main frame: commands go to the active view (and its document), then
// to the frame, then to the application. The active view changes only
// through SetActiveView; clicks never change it.
class FrameWindow : public Window {
public:
    void SetActiveView(ViewWindow* view) { active_view_ = view ? view->Handle() : kNoWindow; }
    ViewWindow* ActiveView() const;
    void SetApplication(CommandTarget* application) { application_ = application; }
    bool RouteCommand(int id, int notification, WindowId sender) override;

private:
    WindowId active_view_ = kNoWindow;
    CommandTarget* application_ = nullptr;
};

}  // namespace plat
