// MSAA: the IAccessible of one window's client area, answered to WM_GETOBJECT
// with OBJID_CLIENT. Its simple children (ids 1..n) are the window's controls
// in the class library's tree, in its order; every call describes them anew,
// so the object stays right however long a client holds it, and a window or
// control that has gone answers E_INVALIDARG or DISP_E_MEMBERNOTFOUND.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.hpp"

namespace platform::win32 {

// The last thing said in each window (AccessibleEvents::announce), as the name
// of an alert child that is no control: readers fetch it on EVENT_SYSTEM_ALERT.
using Announcements = std::map<WindowId, std::string>;
inline constexpr LONG kAnnouncementChild = 0x10000;   // beyond any window's controls

class AccessibleWindow final : public IAccessible {
public:
    AccessibleWindow(AccessibleTree& tree, const Announcements& announcements, HWND hwnd, WindowId window)
        : tree_(tree), announcements_(announcements), hwnd_(hwnd), window_(window) {}

    // The window's node and its children, now.
    static std::optional<NodeId> windowNode(AccessibleTree& tree, WindowId window);
    // The child id of a node in its window (CHILDID_SELF for the window), if it is there.
    static std::optional<LONG> childIdOf(AccessibleTree& tree, const AccessibleNode& node);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; clients call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ~AccessibleWindow() = default;
    std::vector<NodeId> children() const;
    // The node a VARIANT child id names: the window itself or one of its controls.
    std::optional<AccessibleNode> nodeOf(const VARIANT& child) const;

    LONG references_ = 1;
    AccessibleTree& tree_;
    const Announcements& announcements_;
    HWND hwnd_;
    WindowId window_;
};

}  // namespace platform::win32
