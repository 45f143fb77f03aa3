/*
 * Answers the HTTP calls two devices make to each other around a gallery session and turns them
 * into calls on one shared GallerySessionController. A source starts a session with
 * requestSession, then steers and reads the show through command, display and state; its display
 * calls items, asset, receiverState and health in the other direction, and endSession serves both.
 * Apart from the starting request, a call is matched to its session by the id in the path and the
 * bearer token. Handlers that read a body make this check after the read, because the session can
 * change while they wait.
 */
#include "gallery/session/SessionRoutes.h"

#include "core/text/WholeTextForm.h"
#include "gallery/rendition/DisplayEdge.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/GallerySessionError.h"
#include "gallery/session/SessionBearer.h"
#include "gallery/session/SessionRequest.h"
#include "network/routes/RouteBody.h"
#include "network/server/HttpRouter.h"
#include "network/server/JsonResponse.h"
#include "network/server/ReadBodyLimited.h"

#include <functional>
#include <variant>

namespace {

using ControllerRoute = QCoro::Task<ServerResponse> (*)(std::shared_ptr<GallerySessionController>,
                                                        ServerRequest);

// The handler owns a share of the controller and gives each call a share of its own, so a
// coroutine that is still waiting keeps the controller alive. The captured pointer is copied and
// not moved out, as the handler is called many times.
RouteHandler routeOf(std::shared_ptr<GallerySessionController> controller, ControllerRoute route) {
    return [controller = std::move(controller), route](ServerRequest request) {
        return route(controller, std::move(request));
    };
}

// Runs the whole GET route, with its checks and its work, so status and headers come out as the
// GET would give them; only then is the body dropped.
QCoro::Task<ServerResponse> headAnswer(std::shared_ptr<GallerySessionController> controller,
                                       ControllerRoute route, ServerRequest request) {
    QCoro::Task<ServerResponse> answering = route(std::move(controller), std::move(request));
    ServerResponse response = co_await std::move(answering);
    response.body.clear();
    co_return response;
}

// A HEAD is answered as its GET, without the body.
RouteHandler headOf(std::shared_ptr<GallerySessionController> controller, ControllerRoute route) {
    return [controller = std::move(controller), route](ServerRequest request) {
        return headAnswer(controller, route, std::move(request));
    };
}

// One answer for an unknown session, a missing token and a wrong one, so the caller does not learn
// which it was.
ServerResponse invalidSessionToken() {
    return jsonResponse(401, QStringLiteral("Invalid session token"));
}

// For the routes a display calls on the source. The id and the token are judged together, so a
// token is of no use with the id of another session.
bool outgoingGuard(const GallerySessionController& controller, const ServerRequest& request) {
    return controller.isOutgoingRequest(request.pathParameters.value(QStringLiteral("sessionId")),
                                        bearerTokenOf(request));
}

// A decimal integer query parameter; none when absent or not a number.
std::optional<int> sessionQueryInt(const ServerRequest& request, const QString& name) {
    const std::optional<QString> text = request.queryParameter(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Text such as "abc" and numbers beyond the int range, such as 3000000000, both clear the flag
    // and count as not given.
    const int value = text->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

SessionRoutes::SessionRoutes(std::shared_ptr<GallerySessionController> controller)
    : controller_(std::move(controller)) {}

// Each GET route gets a HEAD entry beside it, made from the same handler through headOf; a new GET
// route needs the same pair.
void SessionRoutes::registerRoutes(HttpRouter& router) {
    router.post(basePath, routeOf(controller_, &SessionRoutes::requestSession));
    // The name after the colon is the key under which the guards and endSession look up the id in
    // pathParameters. Renamed here alone, their lookup would yield an empty string and no call
    // would match its session.
    const QString session = basePath + QStringLiteral("/:sessionId");
    router.post(session + QStringLiteral("/command"), routeOf(controller_, &SessionRoutes::command));
    router.post(session + QStringLiteral("/display"), routeOf(controller_, &SessionRoutes::display));
    router.get(session + QStringLiteral("/state"), routeOf(controller_, &SessionRoutes::state));
    router.add("HEAD", session + QStringLiteral("/state"), headOf(controller_, &SessionRoutes::state));
    router.del(session, routeOf(controller_, &SessionRoutes::endSession));
    router.get(session + QStringLiteral("/items"), routeOf(controller_, &SessionRoutes::items));
    router.add("HEAD", session + QStringLiteral("/items"), headOf(controller_, &SessionRoutes::items));
    router.get(session + QStringLiteral("/assets/:opaqueId"), routeOf(controller_, &SessionRoutes::asset));
    router.add("HEAD", session + QStringLiteral("/assets/:opaqueId"),
               headOf(controller_, &SessionRoutes::asset));
    router.put(session + QStringLiteral("/receiver-state"),
               routeOf(controller_, &SessionRoutes::receiverState));
    router.get(session + QStringLiteral("/health"), routeOf(controller_, &SessionRoutes::health));
    router.add("HEAD", session + QStringLiteral("/health"), headOf(controller_, &SessionRoutes::health));
}

// Leaves the options at their defaults, whereas endSession switches the notice to the display off,
// as there the display itself made the call.
QCoro::Task<> SessionRoutes::endOutgoingSession() {
    return controller_->endOutgoingSession(GallerySessionController::EndOutgoing{});
}

QCoro::Task<> SessionRoutes::endIncomingSession() {
    return controller_->endIncomingSession(GallerySessionController::EndIncoming{.returnToFirstPage = true});
}

// The order of the checks decides which fault is answered: the body's size and JSON, the pairing,
// the header's form, the caller's identity, and last what the controller refuses. An unpaired
// device that also sends a malformed token is therefore told 401 and not 400.
QCoro::Task<ServerResponse>
SessionRoutes::requestSession(std::shared_ptr<GallerySessionController> controller, ServerRequest request) {
    const ServerResponse malformed = jsonResponse(400, QStringLiteral("Request body malformed"));
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> reading = readBodyLimited(request);
        text = co_await std::move(reading);
    } catch (const RequestBodyError&) {
        co_return malformed;
    }
    // An empty result means the body went over the limit, while a body that could not be read
    // arrives as RequestBodyError above.
    if (!text)
        co_return jsonResponse(413, QStringLiteral("Request body too large"));
    Json body;
    try {
        body = parseJson(text->toUtf8());
    } catch (const JsonFormatError&) {
        co_return malformed;
    }
    // Valid JSON need not be an object: a body of [] or "x" parses, but has no keys for the steps
    // below.
    if (!body.is_object())
        co_return malformed;
    // Whatever the rules for unpaired devices say: only a paired favourite starts a show here.
    const std::optional<FavoriteDevice> favorite = controller->pairedFavorite(SessionRequest::pairIdOf(body));
    if (!favorite)
        co_return jsonResponse(401, QStringLiteral("Unpaired devices"));
    // Read here for its form and its fingerprint; the controller gets the whole body, which still
    // holds the presentation and the first items. A missing fingerprint is read as an empty string
    // and so fails the comparison with the favourite's.
    SessionRequest header;
    try {
        header = SessionRequest::fromJsonHeader(body);
    } catch (const JsonFormatError&) {
        co_return malformed;
    }
    // The pair id and the fingerprint in the body are no proof: fingerprints are public and pair ids can
    // be guessed. The certificate the caller presented on this connection is.
    if (header.sourceFingerprint.compare(favorite->fingerprint, Qt::CaseInsensitive) != 0 ||
        !presentsFingerprint(request, favorite->fingerprint))
        co_return jsonResponse(401, QStringLiteral("Device identity mismatch"));
    // The body is moved into the call, so nothing after this point may read it.
    try {
        QCoro::Task<SessionAccept> accepting =
            controller->acceptIncomingSession(*favorite, std::move(body), remoteAddressOf(request));
        const SessionAccept accept = co_await std::move(accepting);
        co_return jsonRecordResponse(200, accept.toJson());
    } catch (const GallerySessionError& error) {
        // A refusal by the controller brings its own status, and its code serves as both message
        // and code. This handler has to stand before the general one, which would otherwise answer
        // 400 for it.
        co_return jsonResponse(error.status(), error.code(), error.code());
    } catch (...) {
        co_return malformed;
    }
}

// Either side may call this, as a device can be the display of one session and the source of
// another. Which session ends is settled by the id and token the call matches, and the stop reason
// names the peer that made the call.
QCoro::Task<ServerResponse> SessionRoutes::endSession(std::shared_ptr<GallerySessionController> controller,
                                                      ServerRequest request) {
    const QString sessionId = request.pathParameters.value(QStringLiteral("sessionId"));
    const std::optional<QString> token = bearerTokenOf(request);
    // The peer that is told of an end never tells back.
    if (controller->isIncomingRequest(sessionId, token)) {
        QCoro::Task<> ending = controller->endIncomingSession(GallerySessionController::EndIncoming{
            .notifySource = false, .returnToFirstPage = true, .reason = SessionStopReason::Source});
        co_await std::move(ending);
    } else if (controller->isOutgoingRequest(sessionId, token)) {
        QCoro::Task<> ending = controller->endOutgoingSession(GallerySessionController::EndOutgoing{
            .notifyDisplay = false, .reason = SessionStopReason::Display});
        co_await std::move(ending);
    } else {
        co_return invalidSessionToken();
    }
    co_return jsonResponse(200, QStringLiteral("Ended"));
}

QCoro::Task<ServerResponse> SessionRoutes::items(std::shared_ptr<GallerySessionController> controller,
                                                 ServerRequest request) {
    if (!outgoingGuard(*controller, request))
        co_return invalidSessionToken();
    // A missing or unreadable value falls back to the default, so "limit=abc" asks for 100 items
    // from the given offset instead of being refused.
    const int offset = sessionQueryInt(request, QStringLiteral("offset")).value_or(0);
    const int limit = sessionQueryInt(request, QStringLiteral("limit")).value_or(100);
    const QList<SessionItemRef> refs = controller->itemsPage(offset, limit);
    Json items = Json::array();
    for (const SessionItemRef& ref : refs)
        items.push_back(ref.toJson());
    Json body = Json::object();
    body["items"] = std::move(items);
    // The offset is given back as asked, and the count is the size of this page. The length of the
    // whole list is not in the answer; the display was told it as itemCount in the session
    // request.
    body["offset"] = offset;
    body["count"] = refs.size();
    co_return jsonRecordResponse(200, body);
}

QCoro::Task<ServerResponse> SessionRoutes::asset(std::shared_ptr<GallerySessionController> controller,
                                                 ServerRequest request) {
    static const WholeTextForm opaqueIdForm(QStringLiteral("[a-fA-F0-9]{32}"));
    // Checked before the id, the variant and the edge, so a caller without the token gets 401
    // whatever else is wrong.
    if (!outgoingGuard(*controller, request))
        co_return invalidSessionToken();
    const QString opaqueId = request.pathParameters.value(QStringLiteral("opaqueId"));
    if (!opaqueIdForm.matches(opaqueId))
        co_return jsonResponse(400, QStringLiteral("Invalid asset ID"));
    const std::optional<GalleryAssetVariant> variant =
        parseAssetVariant(request.queryParameter(QStringLiteral("variant")));
    if (!variant)
        co_return jsonResponse(400, QStringLiteral("Invalid asset variant"));
    // A thumbnail has one fixed edge, and an "edge" parameter sent with it is ignored. For the
    // display variant the parameter is required and must be one of the ladder's steps: a missing,
    // unreadable or in-between size gets 400 and is not rounded to a neighbour.
    int edge = thumbnailEdge;
    if (*variant == GalleryAssetVariant::Display) {
        const std::optional<int> asked = sessionQueryInt(request, QStringLiteral("edge"));
        if (!asked || !isLadderEdge(*asked))
            co_return jsonResponse(400, QStringLiteral("Invalid display edge"));
        edge = *asked;
    }
    QCoro::Task<std::optional<QByteArray>> serving = controller->serveAsset(opaqueId, *variant, edge);
    const std::optional<QByteArray> bytes = co_await std::move(serving);
    if (!bytes)
        co_return jsonResponse(404, QStringLiteral("Asset unavailable"));
    // "no-store" tells HTTP caches to keep no copy of the picture, and "nosniff" tells the client
    // to hold to the declared JPEG type instead of guessing one from the bytes.
    co_return ServerResponse::bytes(200, "image/jpeg", *bytes)
        .withHeader("cache-control", "no-store")
        .withHeader("x-content-type-options", "nosniff");
}

QCoro::Task<ServerResponse> SessionRoutes::receiverState(std::shared_ptr<GallerySessionController> controller,
                                                         ServerRequest request) {
    // A first check before the body, so that a call without the right token is refused without
    // reading what it sent.
    if (!outgoingGuard(*controller, request))
        co_return invalidSessionToken();
    std::optional<QString> body;
    try {
        QCoro::Task<std::optional<QString>> reading = readBodyLimited(request);
        body = co_await std::move(reading);
    } catch (const RequestBodyError&) {
        co_return jsonResponse(400, QStringLiteral("Request body malformed"));
    }
    if (!body)
        co_return jsonResponse(413, QStringLiteral("Request body too large"));
    // The guard again: the session may have ended while the body came in.
    if (!outgoingGuard(*controller, request))
        co_return invalidSessionToken();
    // Parsing and applying share one try block, so a field that applyReceiverState cannot read is
    // answered like broken JSON, with 400. Nothing waits between the second guard and this call,
    // so the report reaches the session it was checked against.
    try {
        const Json report = parseJson(body->toUtf8());
        if (!report.is_object())
            throw JsonFormatError("Expected an object");
        controller->applyReceiverState(report);
    } catch (const JsonFormatError&) {
        co_return jsonResponse(400, QStringLiteral("Request body malformed"));
    } catch (const nlohmann::json::exception&) {
        co_return jsonResponse(400, QStringLiteral("Request body malformed"));
    }
    co_return jsonResponse(200, QStringLiteral("OK"));
}

// The status is the whole message: 200 tells the display that its session is still known here
// under this id and token, 401 that it is not.
QCoro::Task<ServerResponse> SessionRoutes::health(std::shared_ptr<GallerySessionController> controller,
                                                  ServerRequest request) {
    if (!outgoingGuard(*controller, request))
        co_return invalidSessionToken();
    co_return jsonResponse(200, QStringLiteral("OK"));
}

// The display's presentation.

namespace {

// The counterpart of outgoingGuard, for the routes a source calls on the display.
bool incomingGuard(const GallerySessionController& controller, const ServerRequest& request) {
    return controller.isIncomingRequest(request.pathParameters.value(QStringLiteral("sessionId")),
                                        bearerTokenOf(request));
}

ServerResponse presentationBodyMalformed() {
    return jsonResponse(400, QStringLiteral("Request body malformed"));
}

// The body of a display route as a JSON object, or the answer that refuses it.
QCoro::Task<std::variant<Json, ServerResponse>> presentationRequestObject(ServerRequest request) {
    using Read = std::variant<Json, ServerResponse>;
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> reading = readBodyLimited(request);
        text = co_await std::move(reading);
    } catch (const RequestBodyError&) {
        co_return Read(presentationBodyMalformed());
    }
    if (!text)
        co_return Read(jsonResponse(413, QStringLiteral("Request body too large")));
    try {
        Json body = parseJson(text->toUtf8());
        // JSON that is not an object falls through to the same refusal as JSON that does not
        // parse, which is why the handler below is empty.
        if (body.is_object())
            co_return Read(std::move(body));
    } catch (const JsonFormatError&) {
    }
    co_return Read(presentationBodyMalformed());
}

// What the source keeps in step with: the show's state, whether it may be shuffled, and whether the
// source may steer it.
void writePresentation(Json& body, const GallerySessionController& controller,
                       const PresentationState& presentation) {
    const std::optional<IncomingGallerySession>& incoming = controller.state().incoming;
    body["state"] = presentation.toJson();
    body["shuffleReady"] = controller.isShuffleReady();
    // Without an incoming session this is false. The check also protects the access, as the
    // session can have ended by the time a command's answer is written.
    body["canSourceControl"] = incoming && incoming->canSourceControl;
}

ServerResponse presentationAnswer(const GallerySessionController& controller,
                                  const PresentationState& presentation) {
    Json body = Json::object();
    writePresentation(body, controller, presentation);
    return jsonRecordResponse(200, body);
}

// A refused command's code, and the show as it is now while there is one, so the source can correct
// what it assumed.
ServerResponse commandRefusal(const GallerySessionController& controller, const GallerySessionError& error) {
    // The code is always present, the show only while a session exists. A shuffle refused with 409
    // carries the current state beside "shuffle-unavailable", whereas after the session's end the
    // body may be just {"code": "session-not-found"}.
    Json body = Json::object();
    body["code"] = toJsonString(error.code());
    if (const std::optional<IncomingGallerySession>& incoming = controller.state().incoming)
        writePresentation(body, controller, incoming->state);
    return jsonRecordResponse(error.status(), body);
}

// Shared by command and display, so both give the same answers: the show after the command, a
// refusal with its code, or 400 for any other failure.
QCoro::Task<ServerResponse> answerCommand(std::shared_ptr<GallerySessionController> controller,
                                          Json command) {
    try {
        QCoro::Task<PresentationState> handling = controller->handleRemoteCommand(std::move(command));
        const PresentationState presentation = co_await std::move(handling);
        co_return presentationAnswer(*controller, presentation);
    } catch (const GallerySessionError& error) {
        co_return commandRefusal(*controller, error);
    } catch (...) {
        co_return presentationBodyMalformed();
    }
}

} // namespace

QCoro::Task<ServerResponse> SessionRoutes::command(std::shared_ptr<GallerySessionController> controller,
                                                   ServerRequest request) {
    // Spares reading the body of a call that does not belong to the running session.
    if (!incomingGuard(*controller, request))
        co_return invalidSessionToken();
    QCoro::Task<std::variant<Json, ServerResponse>> reading = presentationRequestObject(request);
    std::variant<Json, ServerResponse> body = co_await std::move(reading);
    // The variant holds either the parsed object or a finished refusal, which goes out unchanged.
    if (ServerResponse* refused = std::get_if<ServerResponse>(&body))
        co_return std::move(*refused);
    // The guard again: the session may have ended, and another begun, while the body came in.
    if (!incomingGuard(*controller, request))
        co_return invalidSessionToken();
    QCoro::Task<ServerResponse> answering = answerCommand(controller, std::get<Json>(std::move(body)));
    co_return co_await std::move(answering);
}

QCoro::Task<ServerResponse> SessionRoutes::display(std::shared_ptr<GallerySessionController> controller,
                                                   ServerRequest request) {
    QCoro::Task<std::variant<Json, ServerResponse>> reading = presentationRequestObject(request);
    std::variant<Json, ServerResponse> body = co_await std::move(reading);
    if (ServerResponse* refused = std::get_if<ServerResponse>(&body))
        co_return std::move(*refused);
    const Json& switched = std::get<Json>(body);
    const auto fullscreen = switched.find("fullscreen");
    // Rewrites the body as an ordinary command: {"fullscreen": true} becomes {"action":
    // "fullscreen", "value": true}. A missing key becomes a null value, and it is left to the
    // command check in handleRemoteCommand to judge it.
    Json command = Json::object();
    command["action"] = "fullscreen";
    command["value"] = fullscreen != switched.end() ? *fullscreen : Json(nullptr);
    // Nothing waits between this check and the handling of the command, so the session that gets
    // it is the one the token was matched with.
    if (!incomingGuard(*controller, request))
        co_return invalidSessionToken();
    QCoro::Task<ServerResponse> answering = answerCommand(controller, std::move(command));
    co_return co_await std::move(answering);
}

QCoro::Task<ServerResponse> SessionRoutes::state(std::shared_ptr<GallerySessionController> controller,
                                                 ServerRequest request) {
    if (!incomingGuard(*controller, request))
        co_return invalidSessionToken();
    // Reading the state also brings the source's right up to date: if the favourite's setting
    // changed since, the new value is published and reported before the answer is written. If it
    // did not, the call returns without a request.
    QCoro::Task<> syncing = controller->setCanSourceControl(controller->sourceControlAllowed());
    co_await std::move(syncing);
    // The guard again: the session may have ended while the source was told of its right.
    if (!incomingGuard(*controller, request))
        co_return invalidSessionToken();
    // The incoming session is read without a test of its own. It relies on the guard directly
    // above, so no wait may be placed between the two.
    co_return presentationAnswer(*controller, controller->state().incoming->state);
}
