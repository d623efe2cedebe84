// Features: one portal session per sampling, opened at the press and closed a
// few seconds after the last read, so that the desktop's sharing indicator
// shows only around sampling; the restore token the portal hands back is
// kept (restore_token.hpp), so that the desktop's question comes once. What
// each press does with the session is cast_choice.hpp's: without a token the
// press ends with word of the question while the session waits for the
// answer; a cancel or a stream without frames gives the cast up for the run.
//
// Quirks: the session runs in a thread of its own, with its own bus
// connection and PipeWire loop, as PipeWire calls back from its loop and the
// portal's answers take their time; the event loop only takes the newest
// frames under a lock. Frames come on change only: the last one stays valid.
// Without a GPU the buffers are memory (MemFd): each is mapped only while its
// frame is copied, as the compositor cycles through many buffers of a whole
// screen each, and every page read of a mapping left in place stays resident.
#include "platform/portal/screencast_source.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/portal/cast_choice.hpp"
#include "platform/portal/cast_frames.hpp"
#include "platform/portal/request_names.hpp"
#include "platform/portal/restore_token.hpp"
#include "platform/sdbus/sdbus.hpp"

namespace platform::portal {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";

// The session ends this long after the last read.
constexpr auto kIdleClose = 3s;
// A step of the session's setup that the portal leaves unanswered this long failed;
// Start may wait for the user's answer to the desktop's question.
constexpr auto kAnswerWait = 5s;
constexpr auto kUserWait = 120s;

// What the session's thread and the event loop share.
struct Shared {
    std::mutex lock;
    CastPhase phase = CastPhase::Starting;
    std::vector<CastStream> streams;
    std::vector<CastFrame> frames;
    bool framed = false;
    Clock::time_point runningSince, endedAt;
    std::atomic<bool> stop{false};
    std::atomic<Clock::rep> lastUse{0};
    // Written at each change of phase, so that the event loop hears when the
    // desktop's question comes and goes.
    int phaseChanged = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    ~Shared() {
        if (phaseChanged >= 0) ::close(phaseChanged);
    }

    void touch(Clock::time_point now = Clock::now()) { lastUse = now.time_since_epoch().count(); }
    bool idle() const { return Clock::now() - Clock::time_point(Clock::duration(lastUse.load())) > kIdleClose; }
    bool over() const { return stop || idle(); }
    void setPhase(CastPhase p) {
        std::lock_guard guard(lock);
        phase = p;
        tellPhaseChanged();
    }
    bool asksUser() {
        std::lock_guard guard(lock);
        return phase == CastPhase::AskingUser;
    }
    void tellPhaseChanged() const {
        const std::uint64_t one = 1;
        if (phaseChanged >= 0 && ::write(phaseChanged, &one, sizeof one) < 0) return;
    }
    void hearPhaseChanged() const {
        std::uint64_t count = 0;
        if (phaseChanged >= 0 && ::read(phaseChanged, &count, sizeof count) < 0) return;
    }
    void showStreams(const std::vector<CastStream>& shown) {
        std::lock_guard guard(lock);
        streams = shown;
        frames.assign(shown.size(), {});
    }
    void startRunning() {
        std::lock_guard guard(lock);
        phase = CastPhase::Running;
        runningSince = Clock::now();
        tellPhaseChanged();
    }
    void endUnlessFailed() {
        std::lock_guard guard(lock);
        if (phase != CastPhase::Failed) phase = CastPhase::Ended;
        endedAt = Clock::now();
    }
    // Whether the cast is of no use for the rest of the run (see castUselessForTheRun).
    bool useless() {
        std::lock_guard guard(lock);
        const auto until = phase == CastPhase::Running ? Clock::now() : endedAt;
        const auto running = phase == CastPhase::Running || phase == CastPhase::Ended
                                 ? std::chrono::duration_cast<std::chrono::milliseconds>(until - runningSince)
                                 : 0ms;
        return castUselessForTheRun(phase, framed, running);
    }
};

// 0x00RRGGBB from the formats the stream is offered.
struct PixelOrder {
    int red = 2, green = 1, blue = 0;   // byte positions in a pixel
};

std::optional<PixelOrder> pixelOrderOf(std::uint32_t format) {
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA: return PixelOrder{2, 1, 0};
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA: return PixelOrder{0, 1, 2};
    default: return std::nullopt;
    }
}

// The answer of one portal request, waited for on the session's connection.
class Answer {
public:
    Answer(sd_bus* bus, const std::string& path) {
        sd_bus_slot* slot = nullptr;
        if (sd_bus_match_signal(bus, &slot, kPortal, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                &Answer::onResponse, this) >= 0)
            slot_.reset(slot);
    }
    bool subscribed() const { return slot_ != nullptr; }
    bool cancelled() const { return answered_ && response_ == 1; }
    // The results once the response was 0; null when the portal refused, failed or
    // did not answer within wait, or the session is over.
    sd_bus_message* wait(sd_bus* bus, Shared& shared, std::chrono::seconds wait, bool waitsForUser) {
        const auto end = Clock::now() + wait;
        while (!answered_ && Clock::now() < end && !shared.stop && (waitsForUser || !shared.idle())) {
            if (sd_bus_process(bus, nullptr) > 0) continue;
            sd_bus_wait(bus, 100'000);
        }
        return answered_ && response_ == 0 ? results_.get() : nullptr;
    }

private:
    static int onResponse(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* answer = static_cast<Answer*>(self);
        if (answer->answered_ || sd_bus_message_read(m, "u", &answer->response_) < 0) return 0;
        answer->answered_ = true;
        answer->results_.reset(sd_bus_message_ref(m));
        return 0;
    }
    sdbus::Slot slot_;
    sdbus::Message results_;
    bool answered_ = false;
    std::uint32_t response_ = 2;
};

// Reads the value of the results' key `key`, of signature `type`, by `read`;
// the message stands after the response code. False when it is missing.
template <typename Read>
bool findResult(sd_bus_message* m, const char* key, const char* type, Read read) {
    bool found = false;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return false;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* name = nullptr;
        const char* contents = nullptr;
        if (sd_bus_message_read(m, "s", &name) < 0) return false;
        if (!found && std::strcmp(name, key) == 0 && sd_bus_message_peek_type(m, nullptr, &contents) >= 0 &&
            std::strcmp(contents, type) == 0 && sd_bus_message_enter_container(m, 'v', type) >= 0) {
            found = read(m);
            sd_bus_message_exit_container(m);
        } else {
            sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    return found;
}

bool readString(sd_bus_message* m, std::string& out) {
    const char* s = nullptr;
    if (sd_bus_message_read(m, "s", &s) < 0) return false;
    out = s;
    return true;
}

// Start's streams: a(ua{sv}) with position (ii) and size (ii) each.
bool readStreams(sd_bus_message* m, std::vector<CastStream>& streams) {
    if (sd_bus_message_enter_container(m, 'a', "(ua{sv})") < 0) return false;
    while (sd_bus_message_enter_container(m, 'r', "ua{sv}") > 0) {
        CastStream stream;
        if (sd_bus_message_read(m, "u", &stream.node) < 0 || sd_bus_message_enter_container(m, 'a', "{sv}") < 0)
            return false;
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* name = nullptr;
            const char* contents = nullptr;
            sd_bus_message_read(m, "s", &name);
            sd_bus_message_peek_type(m, nullptr, &contents);
            int a = 0, b = 0;
            if (contents && std::strcmp(contents, "(ii)") == 0 && sd_bus_message_read(m, "v", "(ii)", &a, &b) >= 0) {
                if (std::strcmp(name, "position") == 0) stream.logical.left = a, stream.logical.top = b;
                if (std::strcmp(name, "size") == 0) stream.logical.width = a, stream.logical.height = b;
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
        if (stream.logical.width > 0 && stream.logical.height > 0) streams.push_back(stream);
    }
    sd_bus_message_exit_container(m);
    return !streams.empty();
}

// A buffer's memory while its frame is read: a MemFd mapped for the read, or
// memory of our own.
class MappedData {
public:
    explicit MappedData(const spa_data& data) {
        if (data.type == SPA_DATA_MemPtr) {
            bytes_ = static_cast<const std::uint8_t*>(data.data);
        } else if (data.type == SPA_DATA_MemFd && data.fd >= 0) {
            length_ = std::size_t{data.mapoffset} + data.maxsize;
            void* map = mmap(nullptr, length_, PROT_READ, MAP_SHARED, static_cast<int>(data.fd), 0);
            if (map != MAP_FAILED) {
                map_ = map;
                bytes_ = static_cast<const std::uint8_t*>(map) + data.mapoffset;
            }
        }
    }
    MappedData(const MappedData&) = delete;
    MappedData& operator=(const MappedData&) = delete;
    ~MappedData() {
        if (map_) munmap(map_, length_);
    }
    const std::uint8_t* bytes() const { return bytes_; }

private:
    void* map_ = nullptr;
    std::size_t length_ = 0;
    const std::uint8_t* bytes_ = nullptr;
};

// One PipeWire stream of the session and the newest frame it gave.
struct StreamReader {
    Shared* shared = nullptr;
    std::size_t index = 0;
    pw_stream* stream = nullptr;
    spa_hook hook{};
    spa_video_info_raw format{};
    std::optional<PixelOrder> order;

    static void onParam(void* self, std::uint32_t id, const spa_pod* param) {
        auto* reader = static_cast<StreamReader*>(self);
        if (!param || id != SPA_PARAM_Format) return;
        if (spa_format_video_raw_parse(param, &reader->format) < 0) return;
        reader->order = pixelOrderOf(reader->format.format);
    }

    static void onProcess(void* self) {
        auto* reader = static_cast<StreamReader*>(self);
        pw_buffer* buffer = nullptr;
        // Only the newest buffer counts; older ones go straight back.
        while (pw_buffer* next = pw_stream_dequeue_buffer(reader->stream)) {
            if (buffer) pw_stream_queue_buffer(reader->stream, buffer);
            buffer = next;
        }
        if (!buffer) return;
        reader->take(*buffer->buffer);
        pw_stream_queue_buffer(reader->stream, buffer);
    }

    void take(const spa_buffer& buffer) {
        if (!order || buffer.n_datas < 1) return;
        const spa_data& data = buffer.datas[0];
        const std::size_t width = format.size.width, height = format.size.height;
        if (!data.chunk || (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED)) return;
        const std::size_t stride = data.chunk->stride > 0 ? static_cast<std::size_t>(data.chunk->stride) : width * 4;
        if (width == 0 || height == 0 || stride < width * 4 ||
            std::size_t{data.chunk->offset} + stride * height > data.maxsize)
            return;
        const MappedData mapped(data);
        if (!mapped.bytes()) return;
        const std::uint8_t* bytes = mapped.bytes() + data.chunk->offset;
        // Written over the last frame, under the lock: one frame of the screen
        // is kept, not one more each time the screen changes.
        std::lock_guard guard(shared->lock);
        if (index >= shared->frames.size()) return;
        CastFrame& frame = shared->frames[index];
        frame.size = {static_cast<int>(width), static_cast<int>(height)};
        frame.pixels.resize(width * height);
        for (std::size_t y = 0; y < height; ++y) {
            const std::uint8_t* row = bytes + y * stride;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* p = row + x * 4;
                frame.pixels[y * width + x] = std::uint32_t{p[order->red]} << 16 | std::uint32_t{p[order->green]} << 8 |
                                              std::uint32_t{p[order->blue]};
            }
        }
        shared->framed = true;
    }
};

// The formats offered: 8-bit channels in either order, any size and rate.
const spa_pod* videoFormats(spa_pod_builder& builder) {
    const spa_rectangle preferred{1920, 1080}, smallest{1, 1}, largest{16384, 16384};
    const spa_fraction anyRate{0, 1}, lowest{0, 1}, highest{1000, 1};
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&preferred, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&anyRate, &lowest, &highest)));
}

// Receives the streams' frames until the session is over.
void receiveFrames(int fd, Shared& shared, const std::vector<CastStream>& streams) {
    pw_main_loop* loop = pw_main_loop_new(nullptr);
    pw_context* context = loop ? pw_context_new(pw_main_loop_get_loop(loop), nullptr, 0) : nullptr;
    pw_core* core = context ? pw_context_connect_fd(context, fd, nullptr, 0) : nullptr;
    if (!core) {
        if (fd >= 0 && !context) close(fd);
        shared.setPhase(CastPhase::Failed);
    } else {
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.param_changed = &StreamReader::onParam;
            e.process = &StreamReader::onProcess;
            return e;
        }();
        std::vector<StreamReader> readers(streams.size());
        for (std::size_t i = 0; i < streams.size(); ++i) {
            StreamReader& reader = readers[i];
            reader.shared = &shared;
            reader.index = i;
            reader.stream = pw_stream_new(core, "tintara",
                                          pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                            "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
            if (!reader.stream) continue;
            pw_stream_add_listener(reader.stream, &reader.hook, &events, &reader);
            std::uint8_t space[1024];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
            const spa_pod* params[] = {videoFormats(builder)};
            pw_stream_connect(reader.stream, PW_DIRECTION_INPUT, streams[i].node,
                              PW_STREAM_FLAG_AUTOCONNECT,
                              params, 1);
        }
        shared.startRunning();
        auto quitWhenOver = [](void* data, std::uint64_t) {
            auto* pair = static_cast<std::pair<pw_main_loop*, Shared*>*>(data);
            if (pair->second->over()) pw_main_loop_quit(pair->first);
        };
        std::pair<pw_main_loop*, Shared*> pair{loop, &shared};
        spa_source* timer = pw_loop_add_timer(pw_main_loop_get_loop(loop), quitWhenOver, &pair);
        timespec every{0, 100'000'000};
        pw_loop_update_timer(pw_main_loop_get_loop(loop), timer, &every, &every, false);
        pw_main_loop_run(loop);
        for (StreamReader& reader : readers)
            if (reader.stream) pw_stream_destroy(reader.stream);
        pw_core_disconnect(core);
    }
    if (context) pw_context_destroy(context);
    if (loop) pw_main_loop_destroy(loop);
}

std::string uniqueName(sd_bus* bus) {
    const char* unique = nullptr;
    sd_bus_get_unique_name(bus, &unique);
    return unique ? unique : "";
}

// One call of the session's setup, its options and its answer, which comes
// through a Request object named by the call's handle_token.
class Request {
public:
    Request(sd_bus* bus, const std::string& sender, const std::string& token, const char* method)
        : bus_(bus), token_(token), answer_(bus, requestPathOf(sender, token)) {
        sd_bus_message* m = nullptr;
        ok_ = answer_.subscribed() &&
              sd_bus_message_new_method_call(bus, &m, kPortal, kPortalPath, kScreenCast, method) >= 0;
        message_.reset(m);
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    template <typename... Args>
    Request& arguments(const char* types, Args... args) {
        ok_ = ok_ && sd_bus_message_append(message_.get(), types, args...) >= 0;
        return *this;
    }
    // The options' a{sv}, with the handle_token the answer is waited for by.
    Request& options() {
        ok_ = ok_ && sd_bus_message_open_container(message_.get(), 'a', "{sv}") >= 0;
        return option("handle_token", "s", token_.c_str());
    }
    template <typename Value>
    Request& option(const char* key, const char* type, Value value) {
        return arguments("{sv}", key, type, value);
    }

    // Sent, its answer waited for (see Answer::wait): the results when the
    // portal said yes.
    sd_bus_message* answer(Shared& shared, std::chrono::seconds wait, bool waitsForUser) {
        sdbus::BusError error;
        sd_bus_message* reply = nullptr;
        ok_ = ok_ && sd_bus_message_close_container(message_.get()) >= 0 &&
              sd_bus_call(bus_, message_.get(), 5'000'000, &error.error, &reply) >= 0;
        sdbus::Message owned(reply);
        return ok_ ? answer_.wait(bus_, shared, wait, waitsForUser) : nullptr;
    }
    bool cancelled() const { return answer_.cancelled(); }

private:
    sd_bus* bus_;
    std::string token_;
    Answer answer_;
    sdbus::Message message_;
    bool ok_ = false;
};

// The session's steps at the portal, in the session's thread; the session
// is closed once it was created.
class PortalSession {
public:
    PortalSession(sd_bus* bus, Shared& shared, std::uint64_t serial)
        : bus_(bus),
          shared_(shared),
          sender_(uniqueName(bus)),
          suffix_(std::to_string(getpid()) + "_" + std::to_string(serial)),
          path_(sessionPathOf(sender_, "tintara_cast_" + suffix_)) {}
    PortalSession(const PortalSession&) = delete;
    PortalSession& operator=(const PortalSession&) = delete;
    ~PortalSession() { close(); }

    bool create() {
        Request r(bus_, sender_, "tintara_create_" + suffix_, "CreateSession");
        r.options().option("session_handle_token", "s", ("tintara_cast_" + suffix_).c_str());
        created_ = r.answer(shared_, kAnswerWait, false) != nullptr;
        return created_;
    }

    // Every monitor, the cursor hidden, the choice kept until revoked.
    bool selectMonitors(const std::string& keptToken) {
        Request r(bus_, sender_, "tintara_select_" + suffix_, "SelectSources");
        r.arguments("o", path_.c_str()).options();
        r.option("types", "u", 1u).option("multiple", "b", 1).option("cursor_mode", "u", 1u);
        r.option("persist_mode", "u", 2u);
        if (!keptToken.empty()) r.option("restore_token", "s", keptToken.c_str());
        return r.answer(shared_, kAnswerWait, false) != nullptr;
    }

    // The streams and the new restore token, or the user's cancel where the
    // desktop asked.
    struct Started {
        bool cancelled = false;
        std::vector<CastStream> streams;
        std::string token;
    };
    Started start() {
        Started started;
        Request r(bus_, sender_, "tintara_start_" + suffix_, "Start");
        r.arguments("os", path_.c_str(), "").options();
        sd_bus_message* results = r.answer(shared_, kUserWait, true);
        started.cancelled = r.cancelled();
        if (!results) return started;
        findResult(results, "restore_token", "s", [&](sd_bus_message* m) { return readString(m, started.token); });
        sd_bus_message_rewind(results, true);
        sd_bus_message_skip(results, "u");
        findResult(results, "streams", "a(ua{sv})", [&](sd_bus_message* m) { return readStreams(m, started.streams); });
        return started;
    }

    // The descriptor of the PipeWire remote that shows the session's streams; -1 when none.
    int openPipeWire() {
        sdbus::BusError error;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(bus_, kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote", &error.error, &reply,
                               "oa{sv}", path_.c_str(), 0) < 0)
            return -1;
        const sdbus::Message owned(reply);
        int fd = -1;
        if (sd_bus_message_read(reply, "h", &fd) < 0) return -1;
        return fcntl(fd, F_DUPFD_CLOEXEC, 3);
    }

    void close() {
        if (!std::exchange(created_, false)) return;
        sd_bus_call_method(bus_, kPortal, path_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                           "");
    }

private:
    sd_bus* bus_;
    Shared& shared_;
    std::string sender_;
    std::string suffix_;
    std::string path_;
    bool created_ = false;
};

// The session from CreateSession to its Close, in the session's thread. No
// kept token: the desktop asks the user at Start.
void runSession(Shared& shared, std::uint64_t serial, const std::string& keptToken) {
    sd_bus* raw = nullptr;
    if (sd_bus_open_user(&raw) < 0) return shared.setPhase(CastPhase::Failed);
    const sdbus::Bus bus(raw);
    PortalSession portal(bus.get(), shared, serial);
    if (!portal.create() || !portal.selectMonitors(keptToken)) return shared.setPhase(CastPhase::Failed);
    if (keptToken.empty()) shared.setPhase(CastPhase::AskingUser);
    const PortalSession::Started started = portal.start();
    if (started.streams.empty()) return shared.setPhase(started.cancelled ? CastPhase::Refused : CastPhase::Failed);
    if (!started.token.empty() && started.token != keptToken) saveRestoreToken(restoreTokenFile(), started.token);
    const int fd = portal.openPipeWire();
    if (fd < 0) return shared.setPhase(CastPhase::Failed);
    shared.showStreams(started.streams);
    receiveFrames(fd, shared, started.streams);
    portal.close();
    shared.endUnlessFailed();
}

// The cast is given up for the rest of the run once the user cancelled the
// desktop's question (the next start of the program asks again) or a stream
// gave no frame: those presses take the screenshot at once.
class ScreenCastSource final : public ScreenSource {
public:
    ScreenCastSource(OpenFallback openFallback, std::uint64_t openedUs)
        : openFallback_(std::move(openFallback)), openedUs_(openedUs) {
        pw_init(nullptr, nullptr);
    }
    ~ScreenCastSource() override { endSession(); }

    void begin(Rect root) override {
        root_ = root;
        pressedAt_ = Clock::now();
        pressedUs_ = openedUs_ ? std::exchange(openedUs_, 0) : sdbus::monotonicNowUs();
        usingFallback_ = false;
        fallbackFailureTold_ = false;
        frameMayCome_ = false;
        trouble_ = {};
        if (shared_ && shared_->useless()) givenUp_ = true;
        if (givenUp_) return takeScreenshot();
        if (!shared_ || sessionOver()) startSession();
        shared_->touch();
    }

    // A stream whose first frame is late goes on while the screenshot serves
    // the press, and takes over when its frame comes.
    Platform::ScreenRead read(Rect r, std::uint32_t* out) override {
        if (usingFallback_ && !frameMayCome_) return readScreenshot(r, out);
        const Clock::time_point now = Clock::now();
        shared_->touch(now);
        std::unique_lock guard(shared_->lock);
        const CastFacts facts = factsLocked(now);
        const CastStep step = nextCastStep(facts);
        if (step == CastStep::Sample) {
            usingFallback_ = false;
            sampleFrames(shared_->streams, shared_->frames, r, out);
            return Platform::ScreenRead::Done;
        }
        guard.unlock();
        if (usingFallback_) return readScreenshot(r, out);
        switch (step) {
            case CastStep::Wait: return Platform::ScreenRead::NoPicture;
            case CastStep::TellAsking:
                askingTold_ = true;
                trouble_ = {ScreenTrouble::Cause::SharingAsked, {}};
                return Platform::ScreenRead::AwaitsUser;
            case CastStep::Sample:
            case CastStep::Screenshot: break;
        }
        frameMayCome_ = facts.phase == CastPhase::Starting || facts.phase == CastPhase::Running;
        takeScreenshot();
        return readScreenshot(r, out);
    }

    // The screenshot is heard out after a late frame took over, so that its
    // answer's picture is deleted (and a lost request asked again).
    ScreenTrouble trouble() const override { return usingFallback_ && fallback_ ? fallback_->trouble() : trouble_; }
    // While the desktop asks, no screenshot is under way (the press ended
    // with word of the question): the loop listens for the answer instead.
    bool desktopAsksUser() const override { return shared_ && shared_->asksUser(); }
    int pollFd() const override {
        if (fallback_ && !desktopAsksUser()) return fallback_->pollFd();
        return shared_ ? shared_->phaseChanged : -1;
    }
    short pollEvents() const override {
        if (fallback_ && !desktopAsksUser()) return fallback_->pollEvents();
        return POLLIN;
    }
    int pollTimeoutMs() const override {
        if (fallback_ && !desktopAsksUser()) return fallback_->pollTimeoutMs();
        return -1;
    }
    void onPollReady() override {
        if (shared_) shared_->hearPhaseChanged();
        if (fallback_) fallback_->onPollReady();
    }

private:
    CastFacts factsLocked(Clock::time_point now) const {
        return {shared_->phase, shared_->framed, !keptToken_.empty(), askingTold_,
                std::chrono::duration_cast<std::chrono::milliseconds>(now - pressedAt_)};
    }
    // A session left idle ends by itself within a moment, unless it waits
    // for the person's answer: a press then starts a new one rather than
    // keep one that is closing (as when the answer came long after the press).
    bool sessionOver() {
        std::lock_guard guard(shared_->lock);
        if (shared_->phase == CastPhase::Failed || shared_->phase == CastPhase::Ended) return true;
        return shared_->idle() && shared_->phase != CastPhase::AskingUser;
    }
    // Told once: the presses that need the screenshot fail without it.
    void takeScreenshot() {
        usingFallback_ = true;
        if (!fallback_ && !fallbackTried_) {
            fallbackTried_ = true;
            std::string whyNot;
            fallback_ = openFallback_(whyNot, pressedUs_);
            if (!fallback_) std::fprintf(stderr, "screencast: no screenshot to fall back on: %s\n", whyNot.c_str());
        }
        if (fallback_) fallback_->begin(root_);
    }
    Platform::ScreenRead readScreenshot(Rect r, std::uint32_t* out) {
        if (fallback_) return fallback_->read(r, out);
        if (std::exchange(fallbackFailureTold_, true)) return Platform::ScreenRead::NoPicture;
        return Platform::ScreenRead::Failed;
    }
    void startSession() {
        endSession();
        shared_ = std::make_shared<Shared>();
        shared_->touch();
        askingTold_ = false;
        keptToken_ = loadRestoreToken(restoreTokenFile());
        thread_ = std::thread(
            [shared = shared_, serial = ++serial_, token = keptToken_] { runSession(*shared, serial, token); });
    }
    void endSession() {
        if (shared_) shared_->stop = true;
        if (thread_.joinable()) thread_.join();
    }

    OpenFallback openFallback_;
    std::unique_ptr<ScreenSource> fallback_;
    bool fallbackTried_ = false;
    bool fallbackFailureTold_ = false;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::uint64_t serial_ = 0;
    std::string keptToken_;
    bool askingTold_ = false;
    bool givenUp_ = false;
    Rect root_;
    Clock::time_point pressedAt_;
    std::uint64_t pressedUs_ = 0;  // the same moment, as the screenshot source counts its waits
    std::uint64_t openedUs_;       // until the first press, which the portal's start held up
    bool usingFallback_ = false;
    bool frameMayCome_ = false;
    ScreenTrouble trouble_;
};

}  // namespace

std::unique_ptr<ScreenSource> openScreenCast(OpenFallback openFallback, std::string& whyNot) {
    const std::uint64_t openedUs = sdbus::monotonicNowUs();
    sd_bus* raw = nullptr;
    if (sd_bus_open_user(&raw) < 0) {
        whyNot = "no session bus";
        return nullptr;
    }
    const sdbus::Bus bus(raw);
    sdbus::BusError error;
    std::uint32_t version = 0;
    if (sd_bus_get_property_trivial(bus.get(), kPortal, kPortalPath, kScreenCast, "version", &error.error, 'u',
                                    &version) < 0) {
        whyNot = std::string("the portal offers no ScreenCast: ") + (error.error.message ? error.error.message : "");
        return nullptr;
    }
    return std::make_unique<ScreenCastSource>(std::move(openFallback), openedUs);
}

}  // namespace platform::portal
