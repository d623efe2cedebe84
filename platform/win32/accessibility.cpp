// Screen readers on Windows: MSAA. WM_GETOBJECT for OBJID_CLIENT is answered
// with an IAccessible over the class library's tree (accessible_object.cpp);
// changes are raised with NotifyWinEvent, which readers hook out of context.
// Nothing is published before a client asks, so a session without a reader
// costs one comparison of descriptions per repaint. UI Automation clients
// reach the same objects through the system's MSAA proxy.
#include <optional>

#include "platform/win32/accessible_object.hpp"
#include "platform/win32/win32_platform.hpp"

namespace platform::win32 {

// Events name a control by its window and its child id there.
class MsaaEvents final : public AccessibleEvents {
public:
    MsaaEvents(AccessibleTree& tree, Announcements& announcements, std::function<HWND(WindowId)> handleOf)
        : tree_(tree), announcements_(announcements), handleOf_(std::move(handleOf)) {}

    void focused(NodeId node) override { raise(EVENT_OBJECT_FOCUS, node); }
    void valueChanged(NodeId node) override { raise(EVENT_OBJECT_VALUECHANGE, node); }
    // A text's value is its content.
    void textChanged(NodeId node, const std::string&, const std::string&) override {
        raise(EVENT_OBJECT_VALUECHANGE, node);
    }
    void selectionChanged(NodeId node, const TextSelection&) override {
        raise(EVENT_OBJECT_TEXTSELECTIONCHANGED, node);
    }
    void nameChanged(NodeId node) override { raise(EVENT_OBJECT_NAMECHANGE, node); }
    void stateChanged(NodeId node, AccessibleState, bool) override { raise(EVENT_OBJECT_STATECHANGE, node); }
    // The system itself tells of a window coming to the foreground.
    void windowActivated(NodeId, bool) override {}
    void announce(NodeId window, const std::string& text) override {
        const auto described = tree_.describe(window);
        if (!described) return;
        announcements_[described->window] = text;
        if (const HWND hwnd = handleOf_(described->window))
            NotifyWinEvent(EVENT_SYSTEM_ALERT, hwnd, OBJID_CLIENT, kAnnouncementChild);
    }

private:
    void raise(DWORD event, NodeId node) {
        const auto described = tree_.describe(node);
        if (!described) return;
        const std::optional<LONG> child = AccessibleWindow::childIdOf(tree_, *described);
        const HWND hwnd = handleOf_(described->window);
        if (child && hwnd) NotifyWinEvent(event, hwnd, OBJID_CLIENT, *child);
    }

    AccessibleTree& tree_;
    Announcements& announcements_;
    std::function<HWND(WindowId)> handleOf_;
};

AccessibleEvents* Win32Platform::startAccessibility(AccessibleTree& tree) {
    if (!msaaEvents_) {
        comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        accessibleTree_ = &tree;
        msaaEvents_ = std::make_unique<MsaaEvents>(tree, announcements_, [this](WindowId window) { return handleOf(window); });
    }
    return msaaEvents_.get();
}

std::optional<LRESULT> Win32Platform::onGetObject(Win32Window& window, WPARAM wParam, LPARAM lParam) {
    if (!accessibleTree_ || static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return std::nullopt;
    auto* object = new AccessibleWindow(*accessibleTree_, announcements_, window.hwnd, window.id);
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, object);
    object->Release();
    return result;
}

}  // namespace platform::win32
