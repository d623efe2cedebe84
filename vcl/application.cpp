// The application object and the global helpers: the event guard around every
// event, the error box, modal state, the title from the executable's name.
#include "vcl/application.hpp"

#include <algorithm>

#include "vcl/accessible.hpp"
#include "vcl/dialogs.hpp"
#include "vcl/hints.hpp"
#include "vcl/messages.hpp"

namespace vcl {

TApplication* Application = nullptr;

namespace {
TMouse theMouse;
TClipboard theClipboard;
}  // namespace

TMouse* Mouse = &theMouse;
TClipboard* Clipboard() { return &theClipboard; }

platform::Platform& OS() { return Application->os(); }

namespace {

// The bytes of the first UTF-8 character: its lead byte and what continues it.
std::size_t firstCharacterLength(const std::string& text) {
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return length;
}

}  // namespace

std::string TitleFromExecutable(platform::Platform& os) {
    const std::string path = os.executablePath();
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return name;
    const std::size_t first = firstCharacterLength(name);
    return name.substr(0, first) + os.lowerCase(name.substr(first));
}

TApplication::TApplication(platform::Platform& os) : os_(os), hints_(std::make_unique<THints>(os)) {
    Application = this;
    title_ = TitleFromExecutable(os_);
    os_.setSink(this);
}

// Readers are told nothing of the forms going away with the program.
TApplication::~TApplication() {
    accessibility_.reset();
    while (!forms_.empty()) forms_.pop_back();   // the main form last
    hints_.reset();
    os_.setSink(nullptr);
    Application = nullptr;
}

void TApplication::adopt(std::unique_ptr<TForm> form) {
    if (!mainForm_) {
        mainForm_ = form.get();
        os_.setIconName(mainForm_->windowId(), title_);
    }
    forms_.push_back(std::move(form));
}

void TApplication::registerForm(TForm* form) {
    byWindow_[form->windowId()] = form;
    allForms_.push_back(form);
}

void TApplication::unregisterForm(TForm* form) {
    byWindow_.erase(form->windowId());
    allForms_.erase(std::remove(allForms_.begin(), allForms_.end(), form), allForms_.end());
    if (mainForm_ == form) mainForm_ = nullptr;
    if (activeForm_ == form) activeForm_ = nullptr;
    if (accessibility_) accessibility_->formsChanged();
}

TForm* TApplication::formOf(platform::WindowId window) const {
    const auto it = byWindow_.find(window);
    return it == byWindow_.end() ? nullptr : it->second;
}

TForm* TApplication::captureForm() const {
    for (TForm* f : allForms_)
        if (f->CaptureControl()) return f;
    return nullptr;
}

void TApplication::SetShowHint(bool show) {
    showHint_ = show;
    if (!show) hints_->Cancel();
}

void TApplication::StartAccessibility() {
    if (accessibilityOffered_) return;
    accessibilityOffered_ = true;
    auto tree = std::make_unique<TAccessibleTree>();
    if (platform::AccessibleEvents* events = os_.startAccessibility(*tree)) {
        tree->listen(*events);
        accessibility_ = std::move(tree);
    }
}

// The tree stays, since a reader's request may be running from it: it only
// stops listening.
void TApplication::onAccessibilityEnded() {
    if (accessibility_) accessibility_->stopListening();
}

// On the screen: exposed by a system that asks for the pixels, or made active
// by one that shows what was presented without asking.
bool TApplication::mainFormUp() const { return mainForm_ && (mainForm_->Exposed() || activeForm_ == mainForm_); }

// Screen readers are offered the tree once the main window is up and its
// first frame drawn, so that the start a user waits for does not include
// theirs; they learn from the tree that the window is active.
bool TApplication::Run() {
    if (!mainForm_) return true;
    mainForm_->ShowWindow();
    os_.activate(mainForm_->windowId());
    while (!terminated_) {
        if (!DispatchOne()) return false;
        if (!accessibilityOffered_ && mainFormUp()) StartAccessibility();
    }
    return true;
}

bool TApplication::DispatchOne() {
    const bool alive = os_.dispatch();
    if (accessibility_) accessibility_->runPending();
    FlushAll();
    return alive;
}

// The end of every event: what it changed is drawn and told.
void TApplication::EventDone() {
    for (TForm* f : allForms_)
        if (f->OnEventDone) f->OnEventDone(f);
}

void TApplication::FlushAll() {
    for (TForm* f : allForms_) f->Flush();
    if (accessibility_) accessibility_->tellChanges();
}

void TApplication::ShowException(const std::string& message) {
    if (TForm* f = captureForm()) f->CancelCapture();
    MessageBox(ErrorBoxText(message), title_);
}

// The box belongs to the active window, so it opens on that window's monitor
// (and above it); without one, to the main window.
void TApplication::MessageBox(const std::string& text, const std::string& caption) {
    TForm* owner = activeForm_ ? activeForm_ : mainForm_;
    BeginModal(nullptr);
    FlushAll();
    if (!os_.messageBox(owner ? owner->windowId() : 0, text, caption)) RunBuiltInMessageBox(owner, text, caption);
    EndModal(nullptr);
}

// While a modal box is open, the program's other windows take no input (no
// control of theirs stays hovered) and their on-top windows leave the top
// band, so the box is never hidden behind them. The active one is told at once
// that it is left, whether or when the box takes the focus from it.
void TApplication::BeginModal(TForm* modal) {
    if (openMenu_) openMenu_->CancelCapture();
    TForm* left = nullptr;
    for (TForm* f : allForms_) {
        if (f == modal || !f->Enabled()) continue;
        f->SetEnabled(false);
        f->EndHover();
        os_.setEnabled(f->windowId(), false);
        const bool onTop = f->FormStyle() == TFormStyle::fsStayOnTop;
        if (onTop) os_.setTopmost(f->windowId(), false);
        disabledByModal_.emplace_back(f, onTop);
        if (f == activeForm_) left = f;
    }
    disabledByModal_.emplace_back(nullptr, false);   // marks this level
    if (left) left->HandleDeactivate();
}

void TApplication::EndModal(TForm*) {
    if (!disabledByModal_.empty()) disabledByModal_.pop_back();
    while (!disabledByModal_.empty() && disabledByModal_.back().first) {
        auto [f, onTop] = disabledByModal_.back();
        disabledByModal_.pop_back();
        f->SetEnabled(true);
        os_.setEnabled(f->windowId(), true);
        if (onTop && f->FormStyle() == TFormStyle::fsStayOnTop) os_.setTopmost(f->windowId(), true);
    }
}

// ---- events from the platform, each under the guard

void TApplication::onMouse(const platform::MouseEvent& event) {
    TForm* form = formOf(event.window);
    if (!form || !form->Enabled()) return;
    Guard([&] { form->HandleMouse(event); });
}

void TApplication::onKey(const platform::KeyEvent& event) {
    TForm* form = formOf(event.window);
    if (!form || !form->Enabled()) return;
    if (openMenu_) form = openMenu_;
    Guard([&] { form->HandleKey(event); });
}

void TApplication::onWindow(const platform::WindowEvent& event) {
    using Kind = platform::WindowEvent::Kind;
    switch (event.kind) {
        case Kind::FocusGained: return onFocus(event.window, true);
        case Kind::FocusLost: return onFocus(event.window, false);
        case Kind::CloseRequested: return onCloseRequest(event.window);
        case Kind::CaptureLost: return onCaptureLost(event.window);
        case Kind::Exposed: return onExpose(event.window, event.area);
        case Kind::Destroyed: return onDestroyed(event.window);
        case Kind::FrameChanged: return onFrameChanged(event.window);
        case Kind::DpiChanged: return onDpiChanged(event.window, event.area);
    }
}

void TApplication::onFocus(platform::WindowId window, bool gained) {
    TForm* form = formOf(window);
    if (!form) return;
    if (gained) activeForm_ = form;
    if (!gained && activeForm_ == form) activeForm_ = nullptr;
    if (!gained && openMenu_) Guard([&] { openMenu_->CancelCapture(); });
    if (accessibility_) accessibility_->formActivated(*form, gained);
    Guard([&] { form->HandleFocus(gained); });
}

void TApplication::onCloseRequest(platform::WindowId window) {
    TForm* form = formOf(window);
    if (!form || !form->Enabled()) return;
    Guard([&] { form->HandleClose(); });
}

void TApplication::onCaptureLost(platform::WindowId window) {
    if (TForm* form = formOf(window)) Guard([&] { form->HandleCaptureLost(); });
}

void TApplication::onExpose(platform::WindowId window, platform::Rect area) {
    if (TForm* form = formOf(window))
        form->HandleExpose(area);
    else
        hints_->HandleExpose(window, area);
}

void TApplication::onFrameChanged(platform::WindowId window) {
    if (TForm* form = formOf(window)) form->HandleFrameChanged();
}

void TApplication::onDpiChanged(platform::WindowId window, platform::Rect suggestedOuter) {
    if (TForm* form = formOf(window)) Guard([&] { form->HandleDpiChanged(os_.dpi(window), suggestedOuter); });
}

void TApplication::onDestroyed(platform::WindowId window) {
    if (TForm* form = formOf(window)) Guard([&] { form->HandleDestroyed(); });
}

// ---- Mouse and Clipboard

Point TMouse::CursorPos() const {
    const platform::PointerResult r = OS().cursorPos();
    if (!r.ok) throw EOSError(r.error.code, r.error.text);
    return {r.position.x + offset_.x, r.position.y + offset_.y};
}

void TMouse::SetCursorPos(Point p) {
    const Point now = CursorPos();
    if (OS().warpPointer(p)) return;
    offset_ = {offset_.x + p.x - now.x, offset_.y + p.y - now.y};
}

namespace {
platform::WindowId clipboardOwner() {
    const TForm* main = Application->MainForm();
    return main ? main->windowId() : 0;
}
}  // namespace

void TClipboard::SetAsText(const std::string& text) {
    if (!OS().setClipboardText(clipboardOwner(), text)) throw Exception(messages::kClipboardBusy);
}

std::string TClipboard::AsText() const {
    const std::optional<std::string> text = OS().readClipboardText(clipboardOwner());
    if (!text) throw Exception(messages::kClipboardBusy);
    return *text;
}

}  // namespace vcl
