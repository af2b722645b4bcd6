#include "tests/support/refresh_clock.h"

#include "tests/support/statistics.h"
#include "window/qt/x11/xcbreply.h"

#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace Velmora::Testing {

namespace {

// Notifications kept on their way at once, so that a thread that comes late
// by fewer refreshes than this loses none.
constexpr std::uint64_t Ahead = 4;

// The divisor that makes a target already reached mean the next refresh
// (remainder 0: every refresh matches).
constexpr std::uint64_t NextRefresh = 1;

// Of the reports, the share the grid may lie behind: those a server reports
// before their refresh, which none should, and whose one would otherwise move
// the whole grid.
constexpr double EarlyReports = 0.1;

} // namespace

struct RefreshClock::Recorder {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    std::uint8_t presentOpcode = 0;
    std::thread thread;
    std::atomic<bool> stop{ false };
    std::mutex mutex;
    std::vector<Refresh> refreshes;

    void Run()
    {
        std::uint32_t serial = 0;
        // The next refresh first, then always a few ahead of the last one.
        // Each at its refresh: without a divisor, a target the server counts
        // as reached is reported at once, anywhere in the refresh (Xvfb's
        // counter turns half a refresh before its refresh), and such a report
        // would set the refreshes' grid off by up to half a refresh.
        xcb_present_notify_msc(connection, window, ++serial, 0, NextRefresh, 0);
        xcb_flush(connection);
        std::uint64_t requestedUpTo = 0;
        while (!stop) {
            const XcbOwned<xcb_generic_event_t> event(xcb_wait_for_event(connection));
            if (event == nullptr) {
                return;
            }
            // xcb's way to read an extension's event.
            // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast)
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
            if ((event->response_type & 0x7FU) == XCB_GE_GENERIC && generic->extension == presentOpcode
                && generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
                const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event.get());
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    refreshes.push_back({ complete->msc, complete->ust });
                }
                if (requestedUpTo == 0) {
                    requestedUpTo = complete->msc;
                }
                while (requestedUpTo < complete->msc + Ahead) {
                    xcb_present_notify_msc(connection, window, ++serial, ++requestedUpTo, NextRefresh, 0);
                }
                xcb_flush(connection);
            }
            // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
        }
    }
};

RefreshClock::RefreshClock()
    : recorder_(std::make_unique<Recorder>())
{
    recorder_->connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(recorder_->connection) != 0) {
        return;
    }
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(recorder_->connection, &xcb_present_id);
    if (present == nullptr || present->present == 0) {
        return;
    }
    const XcbOwned<xcb_present_query_version_reply_t> version(xcb_present_query_version_reply(recorder_->connection,
        xcb_present_query_version(recorder_->connection, XCB_PRESENT_MAJOR_VERSION, XCB_PRESENT_MINOR_VERSION),
        nullptr));
    recorder_->presentOpcode = present->major_opcode;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(recorder_->connection)).data;
    recorder_->window = xcb_generate_id(recorder_->connection);
    xcb_create_window(recorder_->connection, XCB_COPY_FROM_PARENT, recorder_->window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_present_select_input(recorder_->connection, xcb_generate_id(recorder_->connection), recorder_->window,
        XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_flush(recorder_->connection);
}

RefreshClock::~RefreshClock()
{
    Stop();
    xcb_disconnect(recorder_->connection);
}

bool RefreshClock::IsValid() const { return recorder_->window != 0; }

void RefreshClock::Start()
{
    if (!IsValid() || recorder_->thread.joinable()) {
        return;
    }
    recorder_->stop = false;
    recorder_->refreshes.clear();
    recorder_->thread = std::thread([this] { recorder_->Run(); });
}

std::vector<Refresh> RefreshClock::Stop()
{
    if (recorder_->thread.joinable()) {
        recorder_->stop = true; // seen at the next refresh
        recorder_->thread.join();
    }
    const std::lock_guard<std::mutex> lock(recorder_->mutex);
    return recorder_->refreshes;
}

RefreshTally TallyRefreshes(const std::vector<Refresh>& refreshes, const std::vector<std::uint32_t>& framesMs)
{
    RefreshTally tally;
    if (refreshes.size() < 2 || framesMs.empty()) {
        return tally;
    }
    // The refreshes' grid: the period is the least-squares slope of the
    // reported times over the counter (a median of neighbours' differences
    // drifts by milliseconds over a few seconds), and the grid lies where the
    // refreshes reported least late put it (a busy server reports a refresh
    // late), all but the earliest few: a report out of place by up to half a
    // refresh must not move it.
    const std::uint64_t origin = refreshes.front().msc;
    const auto count = static_cast<double>(refreshes.size());
    double meanMsc = 0.0;
    double meanUs = 0.0;
    for (const Refresh& refresh : refreshes) {
        meanMsc += static_cast<double>(refresh.msc - origin) / count;
        meanUs += static_cast<double>(refresh.ustUs - refreshes.front().ustUs) / count;
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (const Refresh& refresh : refreshes) {
        const double msc = static_cast<double>(refresh.msc - origin) - meanMsc;
        covariance += msc * (static_cast<double>(refresh.ustUs - refreshes.front().ustUs) - meanUs);
        variance += msc * msc;
    }
    if (variance <= 0.0) {
        return tally;
    }
    const double period = covariance / variance;
    std::vector<double> placed;
    placed.reserve(refreshes.size());
    for (const Refresh& refresh : refreshes) {
        placed.push_back(static_cast<double>(refresh.ustUs) - static_cast<double>(refresh.msc - origin) * period);
    }
    const auto early = placed.begin() + static_cast<std::ptrdiff_t>(EarlyReports * static_cast<double>(placed.size()));
    std::nth_element(placed.begin(), early, placed.end());
    const double offset = *early;

    // Frame times on the refreshes' clock: the X timestamp is the low 32 bits
    // of the milliseconds, and its millisecond is taken at its middle.
    const auto baseMs = static_cast<std::int64_t>(refreshes.front().ustUs / 1000);
    std::map<std::int64_t, int> shown;
    std::vector<double> frameOffsets;
    frameOffsets.reserve(framesMs.size());
    for (const std::uint32_t ms : framesMs) {
        const auto apart = static_cast<std::int32_t>(ms - static_cast<std::uint32_t>(baseMs));
        const auto frameUs = static_cast<double>((baseMs + apart) * 1000 + 500);
        const std::int64_t refresh = std::llround((frameUs - offset) / period);
        ++shown[refresh];
        frameOffsets.push_back(frameUs - offset - static_cast<double>(refresh) * period);
    }
    // Each report's place on the grid, less the grid's own offset.
    std::vector<double> lateness(placed.size());
    std::transform(placed.begin(), placed.end(), lateness.begin(), [offset](double at) { return at - offset; });
    tally.reportLateUs = Median(lateness);
    tally.frameOffsetUs = Median(frameOffsets);
    for (std::int64_t refresh = shown.begin()->first; refresh <= shown.rbegin()->first; ++refresh) {
        const auto found = shown.find(refresh);
        const int frames = found == shown.end() ? 0 : found->second;
        ++tally.refreshes;
        tally.one += frames == 1 ? 1 : 0;
        tally.none += frames == 0 ? 1 : 0;
        tally.several += frames >= 2 ? 1 : 0;
    }
    return tally;
}

} // namespace Velmora::Testing
