// One web request as the game sees it: a shared object that the WebClient fills in while the
// transfer runs. The game keeps the WebRequestRef for as long as it wants the answer; letting
// the last reference go cancels the transfer. Nothing here ever waits on the network.
//
//   WebRequestRef request = web.Post(address, {{"table", "useFernquill"}, {"limit", "30"}});
//   co_await WaitForRequest(request);
//   if (request->Error().empty()) Read(request->Text());
#pragma once

#include <coroutine>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/routine.h"
#include "platform/web/picture_decode.h"

namespace tramvolta::platform {

// Why a request failed; the message in Error() says the rest.
enum class WebErrorKind {
  none,
  network,           // could not resolve, connect, or the connection broke
  timeout,           // the connect or the whole request took longer than allowed
  httpStatus,        // the server answered with a status of 400 or above (the body is kept)
  tooLarge,          // the reply was bigger than the cap
  tooManyRedirects,  // more redirects than allowed
  refusedAddress,    // not an http or https address (also when a redirect points elsewhere)
  cancelled,         // Cancel(), or the WebClient was destroyed first
};

class WebRequest {
 public:
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& Method() const { return method_; }
  const std::string& Url() const { return url_; }

  bool IsDone() const { return done_; }
  // Empty while the request runs and when it succeeded.
  const std::string& Error() const { return error_; }
  WebErrorKind ErrorKind() const { return errorKind_; }
  // The HTTP status of the final reply; 0 when no reply arrived.
  int StatusCode() const { return statusCode_; }
  // The reply body. It stays empty until the request is done, and when it failed without an
  // answer (so a failed request reads as an empty reply). An HTTP error status keeps the
  // body the server sent with it.
  const std::string& Text() const { return text_; }

  // The reply decoded as a PNG or JPEG picture; null while the request runs, when it failed,
  // or when the body is not a picture within the client's limits (PictureError() says why).
  // Decoded once, on the first call.
  ResourceRef<Picture> DecodedPicture() const;
  const std::string& PictureError() const;

  // Ends the request at once with a "cancelled" error; the WebClient closes its connection
  // at its next Pump. Nothing happens to a request that is already done.
  void Cancel();

 private:
  friend class WebClient;
  WebRequest(std::string method, std::string url, PictureLimits pictureLimits)
      : method_(std::move(method)), url_(std::move(url)), pictureLimits_(pictureLimits) {}
  void Finish(WebErrorKind kind, std::string error, int statusCode, std::string text);

  std::string method_;
  std::string url_;
  PictureLimits pictureLimits_;
  bool done_ = false;
  std::string error_;
  WebErrorKind errorKind_ = WebErrorKind::none;
  int statusCode_ = 0;
  std::string text_;
  mutable bool pictureDecoded_ = false;
  mutable PictureDecodeResult picture_;
};

using WebRequestRef = std::shared_ptr<WebRequest>;

namespace detail {
// Waits through the routine wait for a condition and hands the request back, so that a routine
// can write `WebRequestRef r = co_await WaitForRequest(web.Get(address));`.
struct RequestAwaiter {
  WebRequestRef request;  // keeps the request alive while the routine waits
  WaitAwaiter wait;

  bool await_ready() const noexcept { return !request || request->IsDone(); }
  void await_suspend(Routine::Handle handle) { wait.await_suspend(handle); }
  WebRequestRef await_resume() { return std::move(request); }
};
}  // namespace detail

// For timed routines: resumes the routine in the first frame in which the request is done
// (at once when it already is). The WebClient must be pumped for that to happen. A null
// request counts as done.
detail::RequestAwaiter WaitForRequest(WebRequestRef request);

}  // namespace tramvolta::platform
