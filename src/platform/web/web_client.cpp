// libcurl's multi interface behind WebClient: one easy handle per request, all advanced
// together by Pump() on the game thread.
#include "platform/web/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/core/log.h"

namespace tramvolta::platform {

namespace {

// Where libcurl writes the reply body.
struct ReplyBuffer {
  std::string bytes;
  std::size_t maxBytes = 0;
  // A write refused by WriteReply reaches Finish as a general write error, so this flag is what
  // tells an oversized reply from other failures.
  bool tooLarge = false;
};

}  // namespace

// Configure gives libcurl raw pointers into this object: the private pointer, the reply, the error
// buffer and the POST body. It must therefore stay at one address until its easy handle is cleaned
// up, which is why transfers_ holds it by unique_ptr and may grow without moving it.
struct WebClient::Transfer {
  CURL* easy = nullptr;
  // Weak, so the client does not keep a request alive. Once the game drops its last reference,
  // lock() gives null and DropAbandoned closes the transfer.
  std::weak_ptr<WebRequest> request;
  std::string url;
  std::string body;  // the POST body; libcurl reads it in place, so it lives as long as this
  ReplyBuffer reply;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* Multi(void* multi) {
  return static_cast<CURLM*>(multi);
}

void InitialiseCurlOnce() {
  // The flag is static, so several WebClients share one global start, which has to come before the
  // first multi or easy handle.
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Without a resolver of its own, libcurl looks names up inside Pump and the frame waits.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info != nullptr && (info->features & CURL_VERSION_ASYNCHDNS) == 0) {
      Log::Warning("web requests: this libcurl resolves names synchronously; frames may stall");
    }
  });
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    // Where char is signed, a byte such as 0xC3 is negative and would index kHex out of range. As
    // unsigned it splits into C and 3, giving "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

// Called by libcurl from within curl_multi_perform, possibly many times for one reply. The stored
// size never exceeds maxBytes, so the subtraction below cannot wrap, whereas adding length to the
// size first could overflow.
std::size_t WriteReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto& buffer = *static_cast<ReplyBuffer*>(user);
  const std::size_t length = size * count;
  std::string& reply = buffer.bytes;
  if (length > buffer.maxBytes - reply.size()) {
    buffer.tooLarge = true;
    return 0;  // anything but `length` makes libcurl end the transfer
  }
  // The check above keeps needed within maxBytes, so the clamped reservation still has room for
  // it. With a cap of 8 MiB and a full 5 MiB buffer, doubling would ask for 10 MiB and the clamp
  // makes it 8.
  const std::size_t needed = reply.size() + length;
  if (needed > reply.capacity()) {
    // Grow as a string would, but never past the cap.
    reply.reserve(std::min(std::max(needed, reply.capacity() * 2), buffer.maxBytes));
  }
  reply.append(data, length);
  return length;
}

WebErrorKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return WebErrorKind::timeout;
    case CURLE_TOO_MANY_REDIRECTS:
      return WebErrorKind::tooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return WebErrorKind::refusedAddress;
    case CURLE_FILESIZE_EXCEEDED:
      return WebErrorKind::tooLarge;
    default:
      return WebErrorKind::network;
  }
}

}  // namespace

std::string EncodeForm(const Form& form) {
  std::string out;
  for (const FormField& field : form) {
    // Even a field with an empty name and value adds "=", so out is empty only before the first
    // field. The fields table="a b" and limit="30" give "table=a+b&limit=30".
    if (!out.empty()) out += '&';
    AppendEscaped(out, field.name);
    out += '=';
    AppendEscaped(out, field.value);
  }
  return out;
}

// libcurl and its TLS library start with the first request, so that a game that never goes
// online does not keep them (2 MB resident).
WebClient::WebClient(WebSettings settings) : settings_(std::move(settings)) {}

// Requests that are already done keep their result. Easy handles leave the multi handle and are
// cleaned up before the multi handle goes, the order libcurl requires. If multi_ is null there are
// no transfers, because Start queues nothing without it.
WebClient::~WebClient() {
  for (auto& transfer : transfers_) {
    if (WebRequestRef request = transfer->request.lock(); request && !request->IsDone()) {
      request->Finish(WebErrorKind::cancelled, "cancelled: the web client was closed", 0, {});
    }
    curl_multi_remove_handle(Multi(multi_), transfer->easy);
    curl_easy_cleanup(transfer->easy);
  }
  transfers_.clear();
  if (multi_ != nullptr) curl_multi_cleanup(Multi(multi_));
}

WebRequestRef WebClient::Post(std::string url, const Form& form) {
  return Start("POST", std::move(url), EncodeForm(form), true);
}

WebRequestRef WebClient::Get(std::string url) {
  return Start("GET", std::move(url), {}, false);
}

// The caller gets a request on every path: either queued in transfers_, or already finished with
// an error and not queued. No network work happens here.
WebRequestRef WebClient::Start(std::string method, std::string url, std::string body, bool post) {
  // The constructor is private and open to WebClient as a friend, so make_shared could not call
  // it. The URL is copied here because the transfer takes the original below.
  WebRequestRef request(new WebRequest(std::move(method), url, settings_.pictureLimits));
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->url = std::move(url);
  transfer->body = std::move(body);
  transfer->reply.maxBytes = settings_.maxReplyBytes;
  // A failed start leaves multi_ null, so the next request tries again.
  if (multi_ == nullptr) {
    InitialiseCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) Log::Error("web requests: libcurl could not start; this request fails");
  }
  transfer->easy = multi_ != nullptr ? curl_easy_init() : nullptr;
  if (transfer->easy == nullptr) {
    request->Finish(WebErrorKind::network, "libcurl could not start a transfer", 0, {});
    return request;
  }
  std::string reason = Configure(*transfer, post);
  if (reason.empty() && curl_multi_add_handle(Multi(multi_), transfer->easy) != CURLM_OK) {
    reason = "libcurl could not queue the transfer";
  }
  if (!reason.empty()) {
    // An option the transfer depends on (its protocol limits above all) was refused:
    // better no request than one without them.
    curl_easy_cleanup(transfer->easy);
    request->Finish(WebErrorKind::network, std::move(reason), 0, {});
    return request;
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

std::string WebClient::Configure(Transfer& transfer, bool post) {
  CURL* easy = transfer.easy;
  CURLcode result = CURLE_OK;
  // Keeps the first failure. Later options are still attempted but cannot overwrite it, so the
  // reason returned names the original error.
  auto check = [&result](CURLcode code) {
    if (result == CURLE_OK) result = code;
  };
  check(curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()));
  check(curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer));
  check(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteReply));
  check(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer.reply));
  check(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer));
  // Keeps libcurl from using signals for its timeouts, as these would act on the whole process.
  check(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  // An address taken from a reply must not reach files or other protocols, not even through
  // a redirect.
  check(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
  check(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  check(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
  check(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects));
  check(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(settings_.totalTimeout.count())));
  check(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings_.connectTimeout.count())));
  // Refuses early a reply that announces its size; WriteReply catches the others.
  check(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(settings_.maxReplyBytes)));
  check(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  check(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!settings_.caBundle.empty()) {
    check(curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caBundle.c_str()));
  }
  check(curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.userAgent.c_str()));
  // Compressed replies are welcome; the cap counts the bytes after decompression.
  check(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
  if (post) {
    check(curl_easy_setopt(easy, CURLOPT_POST, 1L));
    check(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.c_str()));
    // With the size given, libcurl does not look for a terminating zero, and an empty form is sent
    // as a body of zero bytes.
    check(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                           static_cast<curl_off_t>(transfer.body.size())));
  } else {
    check(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
  }
  if (result == CURLE_OK) return {};
  return std::string("libcurl refused an option: ") + curl_easy_strerror(result);
}

void WebClient::Pump() {
  if (multi_ == nullptr) return;
  // Comes before the perform call so that cancelled or dropped requests do no further work, and
  // may leave nothing to run.
  DropAbandoned();
  if (transfers_.empty()) return;
  int running = 0;
  if (CURLMcode code = curl_multi_perform(Multi(multi_), &running); code != CURLM_OK) {
    Log::Warning(std::string("web requests: ") + curl_multi_strerror(code));
  }
  int queued = 0;
  // One perform call can complete several transfers, so the queue is drained in the same frame.
  // The message belongs to libcurl and becomes invalid once its handle is removed, so the result
  // is passed to Finish by value and message is not used afterwards.
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (transfer != nullptr) Finish(*transfer, message->data.result);
  }
}

// Turns libcurl's result into the request's result, then destroys the transfer. The reference is
// dangling on return, so callers must not touch it again.
void WebClient::Finish(Transfer& transfer, int curlResult) {
  const auto code = static_cast<CURLcode>(curlResult);
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  WebRequestRef request = transfer.request.lock();
  if (request && !request->IsDone()) {
    const int statusCode = static_cast<int>(status);
    // libcurl reports success for any complete HTTP exchange, so error statuses are sorted out
    // here. A 404 ends as httpStatus with its body kept, while a 304 counts as success.
    if (code == CURLE_OK && status >= 400) {
      request->Finish(WebErrorKind::httpStatus, "HTTP status " + std::to_string(status), statusCode,
                      std::move(transfer.reply.bytes));
    } else if (code == CURLE_OK) {
      request->Finish(WebErrorKind::none, {}, statusCode, std::move(transfer.reply.bytes));
    } else if (transfer.reply.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      request->Finish(
          WebErrorKind::tooLarge,
          "the reply is larger than " + std::to_string(transfer.reply.maxBytes) + " bytes",
          statusCode, {});
    } else {
      std::string message =
          transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(code);
      request->Finish(KindOf(code), std::move(message), statusCode, {});
    }
  }
  Remove(transfer);
}

// The handle is detached and cleaned up first, while the buffers it points to still exist. Erasing
// the unique_ptr then frees the transfer.
void WebClient::Remove(Transfer& transfer) {
  curl_multi_remove_handle(Multi(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  std::erase_if(transfers_, [&transfer](const auto& t) { return t.get() == &transfer; });
}

void WebClient::DropAbandoned() {
  // Collected first because Remove erases from transfers_, which would invalidate the loop's
  // iterators. The pointers stay valid, since erasing one entry moves only the unique_ptrs of the
  // others.
  std::vector<Transfer*> abandoned;
  for (const auto& transfer : transfers_) {
    WebRequestRef request = transfer->request.lock();
    if (!request || request->IsDone()) abandoned.push_back(transfer.get());
  }
  for (Transfer* transfer : abandoned)
    Remove(*transfer);
}

}  // namespace tramvolta::platform
