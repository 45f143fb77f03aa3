#include "network/routes/PairRoute.h"

#include "core/async/EventBoundary.h"
#include "core/logging/PeerTextForLog.h"
#include "core/platform/DeviceInfo.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/window/AppWindowActions.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/pairing/DeviceNetworkUi.h"
#include "network/pairing/PairingIdGenerator.h"
#include "network/records/PortText.h"
#include "network/records/ProtocolVersion.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/routes/RouteBody.h"
#include "network/server/ServerContext.h"
#include "network/server/ServerService.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

std::optional<FavoriteDevice> favoriteWithFingerprint(const FavoriteList& list, const QString& fingerprint) {
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [&fingerprint](const FavoriteDevice& favorite) {
            return favorite.fingerprint == fingerprint;
        });
    if (found == list.cend())
        return std::nullopt;
    return *found;
}

// A requester that has gone can be told nothing: its pairing ends at once and frees the slot.
QCoro::Task<> closeWhenPeerLeaves(std::shared_ptr<Completion> peerGone,
                                  std::weak_ptr<PairResponseChannel> channel) {
    co_await peerGone->wait();
    if (auto open = channel.lock())
        open->close();
}

// Ends the wait of one pending pairing: after the time-out, as soon as the requester's connection
// closes, or as soon as the server no longer holds this request (it stopped). Whatever ends it closes
// the channel, which the route awaits.
class PairingWaitGuard {
public:
    PairingWaitGuard(std::shared_ptr<PairResponseChannel> channel, Clock& clock, ServerService& server,
                     std::chrono::milliseconds timeout, std::shared_ptr<Completion> peerGone)
        : timer_(clock.createTimer()) {
        std::weak_ptr<PairResponseChannel> weak = channel;
        if (peerGone)
            runGuarded(closeWhenPeerLeaves(std::move(peerGone), weak), Logger(QStringLiteral("Server")),
                       QStringLiteral("Could not watch a pairing requester"));
        QObject::connect(timer_.get(), &ClockTimer::timeout, [weak] {
            if (auto open = weak.lock())
                open->close();
        });
        stateWatch_ = QObject::connect(&server, &Notifier::changed, [weak, &server] {
            const auto open = weak.lock();
            const std::optional<ServerState>& state = server.state();
            if (open && (!state || state->pairResponseHandler != open))
                open->close();
        });
        timer_->start(timeout);
    }
    ~PairingWaitGuard() { QObject::disconnect(stateWatch_); }

    PairingWaitGuard(const PairingWaitGuard&) = delete;
    PairingWaitGuard& operator=(const PairingWaitGuard&) = delete;

private:
    std::unique_ptr<ClockTimer> timer_;
    QMetaObject::Connection stateWatch_;
};

const Logger& pairingLogger() {
    static const Logger logger(QStringLiteral("Pairing"));
    return logger;
}

// The requester as the log names it: its alias, which it chose, on one line, and where it asked from.
QString requesterForLog(const FavoriteDevice& candidate) {
    return QLatin1Char('"') + peerTextForLog(candidate.alias) + QStringLiteral("\" at ") + candidate.ip;
}

} // namespace

PairRoute::PairRoute(const ServerContext& context, Dependencies dependencies)
    : context_(context)
    , dependencies_(std::move(dependencies))
    , cooldown_(std::make_shared<PairingCooldown>(*dependencies_.clock)) {}

FavoriteDevice PairRoute::candidateFor(const PairDto& request, const QString& address, int ownPort,
                                       QString newId, const std::optional<FavoriteDevice>& existing) {
    const RegisterDto& info = request.info;
    FavoriteDevice candidate;
    candidate.id = std::move(newId);
    candidate.fingerprint = info.fingerprint;
    candidate.ip = address;
    // A requester whose own server is stopped may send no port or a nonsense one; storing it would
    // make the favourite unreachable, so it is taken to listen where this server does.
    candidate.port = info.port && isValidPort(*info.port) ? *info.port : ownPort;
    candidate.alias = info.alias;
    candidate.deviceType = info.deviceType.value_or(DeviceType::Unknown);
    candidate.deviceModel = info.deviceModel;
    candidate.pairId = request.pairId;
    return candidate.withUserChoicesOf(existing);
}

QCoro::Task<ServerResponse> PairRoute::answer(RouteIdentity identity, ServerRequest request) const {
    const ServerContext& context = context_;
    // Held by the answer itself, which waits up to 300 s for the user.
    const Dependencies in = dependencies_;
    const std::shared_ptr<PairingCooldown> cooldown = cooldown_;
    const RegisterDto own = identity.registerDto(*in.device);
    const std::shared_ptr<NearbyDevicesNotifier> registry = in.registry.get();

    if (!registry->state().discoverable)
        co_return jsonResponse(404, QStringLiteral("Not available"));
    std::variant<PairDto, ServerResponse> body = co_await readRouteBody<PairDto>(request);
    if (auto* refusal = std::get_if<ServerResponse>(&body))
        co_return *refusal;
    const PairDto pairRequest = std::get<PairDto>(std::move(body));
    const QString& requester = pairRequest.info.fingerprint;

    if (!isCompatibleVersion(pairRequest.info.version))
        co_return jsonResponse(405, QStringLiteral("Incompatible application"));
    if (!presentsFingerprint(request, requester))
        co_return jsonResponse(401, QStringLiteral("Fingerprint mismatch"));
    const std::shared_ptr<ServerService> server = in.server.get();
    // A request can arrive between the bind and the publication of the running state.
    if (!server->state())
        co_return jsonResponse(404, QStringLiteral("Not available"));
    const QString address = remoteAddressOf(request);
    if (cooldown->holdsBack(address))
        co_return jsonResponse(429, QStringLiteral("Too many pairing requests"));
    if (server->state()->hasPendingPairing())
        co_return jsonResponse(409, QStringLiteral("Another pairing is active"));

    const std::optional<FavoriteDevice> existing = favoriteWithFingerprint(in.favorites->state(), requester);
    if (in.settings->state().blockUnpaired && !(existing && existing->isPaired()))
        co_return jsonResponse(404, QStringLiteral("Not available"));

    const FavoriteDevice candidate =
        candidateFor(pairRequest, address, identity.port, in.pairingIds->next(), existing);
    pairingLogger().info(QStringLiteral("Pairing request from ") + requesterForLog(candidate));
    auto channel = std::make_shared<PairResponseChannel>();
    context.update(
        [&requester, &channel](const std::optional<ServerState>& state) -> std::optional<ServerState> {
            if (!state)
                return state;
            return state->withPendingPairing(requester, channel);
        });

    const std::shared_ptr<DeviceNetworkUi> ui = in.ui.get();
    const std::shared_ptr<AppWindowActions> window = in.window;
    const std::shared_ptr<Clock> clock = in.clock;
    if (isDesktop()) {
        try {
            co_await window->showAppWindow();
        } catch (...) {
            // The page still opens and the wait runs; the window comes forward when the user looks.
        }
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [ui, candidate, channel] {
            if (ui->isNavigatorMounted())
                ui->pushPairingRequestPage(candidate, channel);
        },
        Qt::QueuedConnection);

    std::optional<bool> accepted;
    {
        PairingWaitGuard guard(channel, *clock, *server, answerTimeout, request.disconnected);
        accepted = co_await channel->answer();
    }
    // A stopped server ended the wait: the user had no chance to answer.
    const bool serverStopped = !server->state() || server->state()->pairResponseHandler != channel;
    if (!serverStopped && !accepted.value_or(false))
        cooldown->startFor(address);
    channel->close();
    context.update([&channel](const std::optional<ServerState>& state) -> std::optional<ServerState> {
        if (!state || state->pairResponseHandler != channel)
            return state;
        return state->withoutPendingPairing();
    });

    if (!accepted) {
        pairingLogger().info(QStringLiteral("Pairing request from ") + requesterForLog(candidate) +
                             QStringLiteral(" went unanswered"));
        co_return jsonResponse(403, QStringLiteral("Pairing request declined"));
    }
    if (!*accepted) {
        pairingLogger().info(QStringLiteral("Declined the pairing request from ") +
                             requesterForLog(candidate));
        co_return jsonResponse(403, QStringLiteral("Pairing request declined"));
    }
    pairingLogger().info(QStringLiteral("Approved the pairing request from ") + requesterForLog(candidate));
    co_return jsonRecordResponse(200, PairDto{own, candidate.id}.toJson());
}
