// The game's side of a web request: its result and the wait for it in timed routines.
#include "platform/web/web_request.h"

namespace tramvolta::platform {

ResourceRef<Picture> WebRequest::DecodedPicture() const {
  return PictureError().empty() ? picture_.picture : nullptr;
}

const std::string& WebRequest::PictureError() const {
  if (!done_) {
    // Not cached: the picture may still arrive.
    static const std::string kNotDone = "picture: the request has not finished";
    return kNotDone;
  }
  if (!pictureDecoded_) {
    pictureDecoded_ = true;
    if (!error_.empty()) {
      picture_.error = "picture: the request failed: " + error_;
    } else {
      picture_ = DecodePicture(text_, pictureLimits_);
    }
  }
  return picture_.error;
}

void WebRequest::Cancel() {
  if (done_) return;
  Finish(WebErrorKind::cancelled, "cancelled", 0, {});
}

void WebRequest::Finish(WebErrorKind kind, std::string error, int statusCode, std::string text) {
  done_ = true;
  errorKind_ = kind;
  error_ = std::move(error);
  statusCode_ = statusCode;
  text_ = std::move(text);
}

detail::RequestAwaiter WaitForRequest(WebRequestRef request) {
  std::weak_ptr<WebRequest> watched = request;
  // The condition only watches: the awaiter holds the request, and once the routine is gone
  // nothing should keep the transfer alive.
  return {std::move(request), WaitUntil([watched] {
            WebRequestRef r = watched.lock();
            return !r || r->IsDone();
          })};
}

}  // namespace tramvolta::platform
