// The web-request service: URL-encoded form POSTs and plain GETs over http and https, run
// side by side on libcurl's multi interface without ever blocking the game.
//
// The app calls Pump() once a frame, before World::Frame (with the input), so that transfers
// advance and finished requests are filled in before timed routines look at them. Without
// Pump nothing moves. Everything runs on the game thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/picture_decode.h"
#include "platform/web/web_request.h"

namespace tramvolta::platform {

struct WebSettings {
  // Long enough that a slow score server (half a minute) still gets through.
  std::chrono::milliseconds totalTimeout{60'000};
  std::chrono::milliseconds connectTimeout{15'000};
  // A bigger reply ends the request with an error; memory never grows past this.
  std::size_t maxReplyBytes = std::size_t{8} * 1024 * 1024;
  PictureLimits pictureLimits;
  long maxRedirects = 5;
  // Empty: libcurl's default certificate bundle (the system's).
  std::string caBundle;
  std::string userAgent = "Tramvolta";
};

struct FormField {
  std::string name;
  std::string value;
};
using Form = std::vector<FormField>;

// application/x-www-form-urlencoded, fields in the given order, UTF-8 bytes: letters, digits
// and "-._~" stay, a space becomes "+", every other byte "%XX".
std::string EncodeForm(const Form& form);

class WebClient {
 public:
  explicit WebClient(WebSettings settings = {});
  // Requests still running end with a "cancelled" error; the game may keep reading them.
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  const WebSettings& Settings() const { return settings_; }

  // Start a request and return at once; it begins to move at the next Pump. A request that
  // cannot even start is returned already done, with its error.
  WebRequestRef Post(std::string url, const Form& form);
  WebRequestRef Get(std::string url);

  // Advances every transfer as far as it can go without waiting, fills in the ones that have
  // finished, and closes the connections of requests that were cancelled or let go.
  void Pump();

  // Transfers still holding a connection or waiting for one.
  std::size_t ActiveCount() const { return transfers_.size(); }

 private:
  struct Transfer;

  WebRequestRef Start(std::string method, std::string url, std::string body, bool post);
  // Empty when every option took.
  std::string Configure(Transfer& transfer, bool post);
  void Finish(Transfer& transfer, int curlResult);
  void Remove(Transfer& transfer);
  void DropAbandoned();

  WebSettings settings_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace tramvolta::platform
