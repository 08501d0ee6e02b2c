/*
 * Passes commands along a chain until one handler returns true, and keeps the pointers between
 * documents and views consistent from both ends, whichever is destroyed first.
 */
#include "platform/ui/command_routing.h"

#include <algorithm>

namespace plat {

Document::~Document() {
    // Clears the pointers directly: Detach would erase from the list during this loop and could
    // call OnLastViewGone on a dying document.
    for (ViewWindow* v : views_) v->document_ = nullptr;
}

void Document::UpdateAllViews() {
    for (ViewWindow* v : views_) v->Invalidate(true);
}

std::vector<ViewWindow*> Document::Views() const { return views_; }

void Document::Attach(ViewWindow& view) {
    // A view is listed once, so a single Detach removes it fully.
    if (std::find(views_.begin(), views_.end(), &view) == views_.end()) views_.push_back(&view);
}

void Document::Detach(ViewWindow& view) {
    auto it = std::find(views_.begin(), views_.end(), &view);
    if (it == views_.end()) return;
    views_.erase(it);
    // Must stay the last step, as the hook may delete this document.
    if (views_.empty()) OnLastViewGone();
}

ViewWindow::~ViewWindow() { AttachDocument(nullptr); }

void ViewWindow::AttachDocument(Document* document) {
    if (document_ == document) return;
    Document* old = document_;
    // Switched before the old document is told, because Detach may delete it; `old` must not be
    // used after that call.
    document_ = document;
    if (document_) document_->Attach(*this);
    if (old) old->Detach(*this);
}

bool ViewWindow::RouteCommand(int id, int notification, WindowId sender) {
    if (OnCommand(id, notification, sender)) return true;
    return document_ && document_->OnCommand(id, notification, sender);
}

intptr_t ViewWindow::WindowProc(const Message& message) {
    intptr_t result = Window::WindowProc(message);
    // A destroyed view leaves its document, which may then go too.
    if (message.code == msg::kDestroy) AttachDocument(nullptr);
    return result;
}

// An id that finds no window, or one that is not a view, gives null, and routing goes on with the
// frame.
ViewWindow* FrameWindow::ActiveView() const { return dynamic_cast<ViewWindow*>(WindowFromId(active_view_)); }

bool FrameWindow::RouteCommand(int id, int notification, WindowId sender) {
    if (ViewWindow* view = ActiveView(); view && view->RouteCommand(id, notification, sender)) return true;
    if (OnCommand(id, notification, sender)) return true;
    return application_ && application_->OnCommand(id, notification, sender);
}

}  // namespace plat
