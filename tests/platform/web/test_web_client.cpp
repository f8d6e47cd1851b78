// The web-request service against a real HTTP server on loopback: forms, replies, errors,
// limits, pictures, cancellation and timed routines that wait for a request.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "platform/core/world.h"
#include "platform/web/web_client.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tramvolta::platform {
namespace {

using test_support::Gate;
using test_support::LoopbackServer;

// World time per frame in the routine tests. It is unrelated to the real pause in Rest: 60 frames
// make one second for the world, however long they take to run.
constexpr float kFrame = 1.0f / 60.0f;
// Only a guard against a hung test on a loaded machine; nothing is timed.
constexpr auto kGiveUpAfter = std::chrono::seconds(30);

// Gives the processor up between pumps, since the server's handlers run on other threads and a
// loop that spun would compete with them.
void Rest() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Pumps until the request is done; false only when it never finishes.
bool PumpUntilDone(WebClient& client, const WebRequest& request) {
  // The steady clock cannot be set back or forward, so a change of the system time neither cuts
  // the wait short nor stretches it.
  const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
  while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
    client.Pump();
    // Asks again because the Pump just made may have finished the request, and then no pause is
    // needed.
    if (!request.IsDone()) Rest();
  }
  // Reports the request's state rather than whether time ran out, so a request finished by the
  // very last Pump still counts as done.
  return request.IsDone();
}

// Pumps until the server's gate holds `count` handlers.
bool PumpUntilArrived(WebClient& client, Gate& gate, int count) {
  const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
  while (gate.Arrived() < count && std::chrono::steady_clock::now() < deadline) {
    // The wait has to pump as well: a request does not move by itself, so without this no handler
    // would ever reach the gate.
    client.Pump();
    Rest();
  }
  return gate.Arrived() >= count;
}

// Paints an RGB picture and returns it as the bytes of a JPEG or PNG file. The first pixel is pure
// red, and pixel i is (10i, 5i, 200), so the last one of a 5 x 3 picture, i = 14, is (140, 70,
// 200). From i = 26 on the red value passes 255 and wraps, 260 becoming 4.
std::string Encode(int width, int height, bool jpeg) {
  // Three bytes a pixel and no alpha, 45 bytes for 5 x 3. The picture test relies on the missing
  // alpha when it expects 255 there after decoding.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
  for (int i = 0; i < width * height; ++i) {
    rgb[i * 3 + 0] = static_cast<unsigned char>(i == 0 ? 255 : 10 * i);
    rgb[i * 3 + 1] = static_cast<unsigned char>(i == 0 ? 0 : 5 * i);
    rgb[i * 3 + 2] = static_cast<unsigned char>(i == 0 ? 0 : 200);
  }
  std::string out;
  // The lambda captures nothing, so that it converts to the plain function pointer stb takes; the
  // string travels through the context pointer instead. It appends because the writer may deliver
  // the file in several pieces.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (jpeg) {
    stbi_write_jpg_to_func(append, &out, width, height, 3, rgb.data(), 90);
  } else {
    // The last argument is the length of a row in bytes, 15 for a width of 5, as the rows lie
    // without padding.
    stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3);
  }
  return out;
}

// A PNG whose header claims a picture far too big to decode, with a tiny body.
std::string HugeHeaderPng() {
  // Starts from a real 2 x 2 file, so that the signature and the chunk layout are genuine and the
  // claimed size is what stands out.
  std::string png = Encode(2, 2, false);
  // 10000 x 10000: 400 MB of pixels, yet small enough that stb_image itself would try.
  const unsigned char size[8] = {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10};
  // A PNG has 8 bytes of signature, then 4 of chunk length and 4 of chunk type, so the width
  // starts at byte 16 and the height at byte 20. Both are big-endian: 0x2710 is 10000.
  for (int i = 0; i < 8; ++i)
    png[16 + i] = static_cast<char>(size[i]);
  return png;
}

// A local port on which nothing accepts: bound, but never listening.
class RefusingPort {
 public:
  RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one;
    // getsockname then reads back which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The steps depend on each other, so the first failure skips the rest and leaves the port at
    // 0. Tests can check for that before they use it.
    if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  // The port stays reserved while the socket is open, so the object must outlive the request aimed
  // at it; afterwards another program could be given the same port and answer.
  ~RefusingPort() {
    if (socket_ >= 0) ::close(socket_);
  }
  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// What the /form handler received, kept both as the raw body and as decoded fields, so a test can
// check the bytes sent and their meaning separately.
struct SeenRequest {
  std::string method;
  std::string body;
  std::string contentType;
  httplib::Params params;
};

// Each route of the server produces one kind of reply the client has to deal with. The tests pump
// their client on the test's thread while the handlers run on the server's, and the two sides meet
// through the gate and the locked copy of the last form.
class WebClientTest : public ::testing::Test {
 protected:
  WebClientTest()
      : server([this](httplib::Server& s) {
          s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler writes on a server thread while the test may read through Seen, so both
            // take the same lock.
            std::lock_guard lock(seenMutex);
            seen = {req.method, req.body, req.get_header_value("Content-Type"), req.params};
            res.set_content("Done", "text/plain");
          });
          s.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_param_value("who"), "text/plain");
          });
          // Holds its reply until a test opens the gate. The gate's arrival count also tells the
          // test that the request has really reached the server.
          s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            res.set_content("slow reply", "text/plain");
          });
          s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("server trouble", "text/plain");
          });
          // Counts down one redirect at a time: /redirect/2 leads to /redirect/1, then to
          // /redirect/0, which answers. The number in the path is therefore the number of
          // redirects to follow.
          s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
              res.set_content("arrived", "text/plain");
            } else {
              res.set_redirect("/redirect/" + std::to_string(left - 1));
            }
          });
          s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
          });
          s.Get("/big-binary", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
          });
          s.Get("/big-text", [](const httplib::Request&, httplib::Response& res) {
            // Text goes out compressed: the cap must count what it unpacks to.
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
          });
          // A chunked reply announces no total length, so its size shows only as the data comes
          // in. The offset grows by 1024 with each piece, and the reply ends after 64 of them, at
          // 65536 bytes.
          s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                               if (offset >= 64 * 1024) {
                                                 sink.done();
                                               } else {
                                                 const std::string chunk(1024, 'y');
                                                 sink.write(chunk.data(), chunk.size());
                                               }
                                               // True keeps the transfer going; the end is
                                               // signalled by done, not by this value.
                                               return true;
                                             });
          });
          s.Get(R"(/picture/([\w.-]+))",
                [this](const httplib::Request& req, httplib::Response& res) {
                  const std::string name = req.matches[1];
                  const bool jpeg = name.ends_with(".jpg");
                  if (name == "huge-header.png") {
                    res.set_content(hugeHeaderPng, "image/png");
                  } else if (name == "truncated.png") {
                    // Half the file still begins with the PNG signature, so it is recognised as a
                    // PNG and fails later, in decoding.
                    res.set_content(png.substr(0, png.size() / 2), "image/png");
                  } else {
                    res.set_content(jpeg ? jpg : png, jpeg ? "image/jpeg" : "image/png");
                  }
                });
        }) {}

  ~WebClientTest() override {
    // Handlers held at the gate must be let go before the server can stop.
    gate.Open();
  }

  // Checked here and not in the constructor, because a fatal assertion needs a function returning
  // void, and one failing in SetUp keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(server.Listening()); }

  // Hands out a copy made under the lock, so the caller can examine it while the server goes on
  // running.
  SeenRequest Seen() {
    std::lock_guard lock(seenMutex);
    return seen;
  }

  // The pictures, the gate, the mutex and the record are declared before the server because its
  // handlers use them: they exist before it starts and are destroyed after it has gone.
  const std::string png = Encode(5, 3, false);
  const std::string jpg = Encode(5, 3, true);
  const std::string hugeHeaderPng = HugeHeaderPng();
  Gate gate;
  std::mutex seenMutex;
  SeenRequest seen;
  LoopbackServer server;
};

TEST(EncodeFormTest, EscapesEverythingButUnreservedCharactersAndKeepsTheOrder) {
  struct Case {
    Form form;
    std::string expected;
  };
  // A space becomes a plus sign, so a real plus must be escaped: "1+1%" gives "1%2B1%25". Other
  // characters are escaped byte by byte in UTF-8, so "ë" becomes the two escapes %C3%AB. Names
  // follow the same rules as values.
  const Case cases[] = {
      {{}, ""},
      {{{"table", "useFernquill"}, {"limit", "30"}}, "table=useFernquill&limit=30"},
      {{{"z", "1"}, {"a", "2"}}, "z=1&a=2"},  // given order, not sorted
      {{{"name", "Ana Maria"}}, "name=Ana+Maria"},
      {{{"name", "a&b=c"}}, "name=a%26b%3Dc"},
      {{{"name", "1+1%"}}, "name=1%2B1%25"},
      {{{"name", "Zoë"}}, "name=Zo%C3%AB"},
      {{{"city", "東京"}}, "city=%E6%9D%B1%E4%BA%AC"},
      {{{"avatar", ""}}, "avatar="},
      {{{"keep", "A-z_0.9~"}}, "keep=A-z_0.9~"},
      {{{"odd name", "x"}}, "odd+name=x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeForm(c.form), c.expected);
}

TEST_F(WebClientTest, PostSendsTheFormInOrderAndTheServerDecodesEveryValue) {
  WebClient client;
  const Form form = {{"table", "useFernquill"},
                     {"name", "Zoë & Jo = friends"},
                     {"avatar", "Null"},
                     {"score", "1234"},
                     {"city", "São Paulo 東京"}};
  WebRequestRef request = client.Post(server.Url("/form"), form);
  EXPECT_FALSE(request->IsDone());  // nothing moves before the first Pump
  ASSERT_TRUE(PumpUntilDone(client, *request));

  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->StatusCode(), 200);
  EXPECT_EQ(request->Text(), "Done");
  const SeenRequest got = Seen();
  EXPECT_EQ(got.method, "POST");
  EXPECT_TRUE(got.contentType.starts_with("application/x-www-form-urlencoded")) << got.contentType;
  // The raw body is compared because it alone shows the order of the fields; the decoded
  // parameters are a multimap sorted by name.
  EXPECT_EQ(got.body,
            "table=useFernquill&name=Zo%C3%AB+%26+Jo+%3D+friends&avatar=Null&score=1234"
            "&city=S%C3%A3o+Paulo+%E6%9D%B1%E4%BA%AC");
  // The count comes first: an unescaped ampersand in the name field would split it and yield a
  // sixth parameter.
  ASSERT_EQ(got.params.size(), form.size());
  for (const FormField& field : form) {
    auto found = got.params.find(field.name);
    ASSERT_NE(found, got.params.end()) << field.name;
    EXPECT_EQ(found->second, field.value);
  }
}

TEST_F(WebClientTest, GetReadsTheReplyText) {
  WebClient client;
  WebRequestRef request = client.Get(server.Url("/hello?who=Mira"));
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->Method(), "GET");
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->ErrorKind(), WebErrorKind::none);
  EXPECT_EQ(request->StatusCode(), 200);
  EXPECT_EQ(request->Text(), "hello Mira");
  // A finished request no longer counts as active, even while the caller still holds it.
  EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(WebClientTest, ASlowReplyCompletesWhilePumpKeepsReturning) {
  WebClient client;
  WebRequestRef request = client.Get(server.Url("/slow"));
  // Without this wait the pumps below might all run before the request reached the server, and
  // would prove nothing about a held reply.
  ASSERT_TRUE(PumpUntilArrived(client, gate, 1));
  // The server holds the reply: every Pump must come back without it.
  for (int i = 0; i < 20; ++i) {
    client.Pump();
    Rest();
  }
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Text(), "");
  gate.Open();
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Text(), "slow reply");
}

TEST_F(WebClientTest, ARefusedConnectionIsAnErrorWithAnEmptyReply) {
  RefusingPort refusing;
  // Port 0 would mean the helper could not be set up, which says nothing about how the client
  // treats a refusal.
  ASSERT_GT(refusing.Port(), 0);
  WebClient client;
  WebRequestRef request =
      client.Post("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/PostScoreQX.php",
                  {{"table", "useFernquill"}});
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->ErrorKind(), WebErrorKind::network);
  EXPECT_NE(request->Error(), "");
  // No HTTP reply ever came, so there is no status to report; compare the next test, where a
  // status and a body arrive along with the error.
  EXPECT_EQ(request->StatusCode(), 0);
  EXPECT_EQ(request->Text(), "");
}

TEST_F(WebClientTest, AnErrorStatusIsAnErrorThatKeepsTheBody) {
  WebClient client;
  for (int status : {404, 500, 503}) {
    WebRequestRef request = client.Get(server.Url("/status/" + std::to_string(status)));
    ASSERT_TRUE(PumpUntilDone(client, *request));
    EXPECT_EQ(request->StatusCode(), status);
    EXPECT_EQ(request->ErrorKind(), WebErrorKind::httpStatus);
    EXPECT_EQ(request->Error(), "HTTP status " + std::to_string(status));
    EXPECT_EQ(request->Text(), "server trouble");
  }
}

TEST_F(WebClientTest, AReplyOverTheCapEndsWithAnErrorAndNoText) {
  WebSettings settings;
  settings.maxReplyBytes = 10'000;
  WebClient client(settings);
  // Each reply holds 65536 bytes against a cap of 10000, but shows it differently: the first
  // declares its length, the second is small on the wire and grows when unpacked, and the third
  // declares nothing.
  for (const char* path : {"/big-binary", "/big-text", "/big-chunked"}) {
    WebRequestRef request = client.Get(server.Url(path));
    ASSERT_TRUE(PumpUntilDone(client, *request)) << path;
    EXPECT_EQ(request->ErrorKind(), WebErrorKind::tooLarge) << path << ": " << request->Error();
    EXPECT_EQ(request->Text(), "") << path;
  }
  // Within the cap the same replies pass.
  WebClient roomy;
  WebRequestRef request = roomy.Get(server.Url("/big-text"));
  ASSERT_TRUE(PumpUntilDone(roomy, *request));
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Text().size(), 64u * 1024u);
}

TEST_F(WebClientTest, ARequestThatTakesTooLongTimesOut) {
  WebSettings settings;
  // Far below the 30 seconds PumpUntilDone allows, so it is the client's own timeout that ends the
  // wait.
  settings.totalTimeout = std::chrono::milliseconds(300);
  WebClient client(settings);
  WebRequestRef request = client.Get(server.Url("/slow"));  // the gate stays shut
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->ErrorKind(), WebErrorKind::timeout) << request->Error();
  EXPECT_EQ(request->Text(), "");
}

TEST_F(WebClientTest, RedirectsAreFollowedUpToTheLimitAndOnlyToHttp) {
  WebSettings settings;
  settings.maxRedirects = 2;
  WebClient client(settings);
  struct Case {
    std::string url;
    WebErrorKind kind;
    std::string text;
  };
  // With a limit of 2, two redirects pass and a third is refused. A file address is refused both
  // when given directly and when a redirect leads to it. The ftp address names the port of the
  // running server, so the refusal has to come from the scheme and not from a failed connection.
  const Case cases[] = {
      {server.Url("/redirect/2"), WebErrorKind::none, "arrived"},
      {server.Url("/redirect/3"), WebErrorKind::tooManyRedirects, ""},
      {server.Url("/to-file"), WebErrorKind::refusedAddress, ""},
      {"file:///etc/hostname", WebErrorKind::refusedAddress, ""},
      {"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/", WebErrorKind::refusedAddress, ""},
      // https is on, and a peer that does not speak TLS is a failure, not a plain reply.
      {"https://127.0.0.1:" + std::to_string(server.Port()) + "/hello", WebErrorKind::network, ""},
  };
  for (const Case& c : cases) {
    WebRequestRef request = client.Get(c.url);
    ASSERT_TRUE(PumpUntilDone(client, *request)) << c.url;
    EXPECT_EQ(request->ErrorKind(), c.kind) << c.url << ": " << request->Error();
    EXPECT_EQ(request->Text(), c.text) << c.url;
  }
}

TEST_F(WebClientTest, PicturesDecodeToRgbaWithTheirSizeOrGiveAnError) {
  struct Case {
    std::string path;
    PictureLimits limits;
    bool decodes;
    std::string errorPart;  // a part of the error message when it does not decode
  };
  // Empty limits keep the defaults. Under a limit of 4 x 4 the 5 x 3 picture is too wide though
  // not too tall, so one side over is enough. The last two rows differ in cause: /hello succeeds
  // but is no picture, while /status/500 is a failed request.
  const Case cases[] = {
      {"/picture/a.png", {}, true, ""},
      {"/picture/a.jpg", {}, true, ""},
      {"/picture/truncated.png", {}, false, "could not be decoded"},
      {"/picture/huge-header.png", {}, false, "10000 x 10000 pixels is over the limit"},
      {"/picture/a.png", {4, 4}, false, "5 x 3 pixels is over the limit of 4 x 4"},
      {"/hello", {}, false, "not a PNG or JPEG"},
      {"/status/500", {}, false, "the request failed"},
  };
  for (const Case& c : cases) {
    WebSettings settings;
    settings.pictureLimits = c.limits;
    WebClient client(settings);
    WebRequestRef request = client.Get(server.Url(c.path));
    EXPECT_EQ(request->DecodedPicture(), nullptr);  // not before it is done
    ASSERT_TRUE(PumpUntilDone(client, *request)) << c.path;
    ResourceRef<Picture> picture = request->DecodedPicture();
    if (!c.decodes) {
      EXPECT_EQ(picture, nullptr) << c.path;
      EXPECT_NE(request->PictureError().find(c.errorPart), std::string::npos)
          << c.path << ": " << request->PictureError();
      continue;
    }
    ASSERT_NE(picture, nullptr) << c.path << ": " << request->PictureError();
    EXPECT_EQ(request->PictureError(), "");
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 3);
    ASSERT_EQ(picture->rgba.size(), 5u * 3u * 4u);
    EXPECT_EQ(picture->rgba[3], 255);  // a picture without alpha comes out opaque
    // JPEG is lossy, so its colours may differ slightly from those written, and an exact
    // comparison would not hold.
    if (c.path.ends_with(".png")) {
      // Lossless: the top-left pixel is exactly the red one that was written.
      EXPECT_EQ((std::vector<int>{picture->rgba[0], picture->rgba[1], picture->rgba[2]}),
                (std::vector<int>{255, 0, 0}));
    }
    // Compares the references, not the pixels: a second decoding would give an equal picture in
    // another object.
    EXPECT_EQ(request->DecodedPicture(), picture);  // decoded once
  }
}

TEST_F(WebClientTest, LettingARequestGoOrCancellingItClosesItsTransfer) {
  WebClient client;
  WebRequestRef dropped = client.Get(server.Url("/slow"));
  WebRequestRef cancelled = client.Get(server.Url("/slow"));
  ASSERT_TRUE(PumpUntilArrived(client, gate, 2));
  EXPECT_EQ(client.ActiveCount(), 2u);

  // This was the test's sole reference, so letting it go abandons the request; the other one is
  // kept to see what Cancel leaves behind.
  dropped.reset();
  cancelled->Cancel();
  EXPECT_TRUE(cancelled->IsDone());
  EXPECT_EQ(cancelled->ErrorKind(), WebErrorKind::cancelled);
  // Cancel marks the request done at once, but the count of active transfers is checked only after
  // the client has been pumped again.
  client.Pump();
  EXPECT_EQ(client.ActiveCount(), 0u);

  // A late reply changes nothing on a cancelled request.
  gate.Open();
  // Gives the released replies time to arrive, so that a late one would have its chance to
  // overwrite the result.
  for (int i = 0; i < 20; ++i) {
    client.Pump();
    Rest();
  }
  EXPECT_EQ(cancelled->ErrorKind(), WebErrorKind::cancelled);
  EXPECT_EQ(cancelled->Text(), "");
}

TEST_F(WebClientTest, ClosingTheClientWithTransfersInFlightCancelsThem) {
  auto client = std::make_unique<WebClient>();
  WebRequestRef first = client->Get(server.Url("/slow"));
  WebRequestRef second = client->Get(server.Url("/slow"));
  ASSERT_TRUE(PumpUntilArrived(*client, gate, 2));
  // Covers the request that has not begun its transfer, next to two the server is already holding.
  WebRequestRef unstarted = client->Get(server.Url("/hello"));  // never pumped
  client.reset();
  // The references outlive the client, so a request must stay readable after the client that made
  // it is gone.
  for (const WebRequestRef& request : {first, second, unstarted}) {
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->ErrorKind(), WebErrorKind::cancelled);
    EXPECT_EQ(request->Text(), "");
  }
}

// A behaviour whose routine waits for a request the way the game's online code does.
class Fetcher final : public BehaviourOf<Fetcher> {
 public:
  // The address is taken by value because the coroutine keeps its own copy across suspensions,
  // while the caller's string may be a temporary. The client is only referred to and must outlive
  // the routine's use of it.
  Routine Fetch(WebClient& web, std::string url) {
    // The reference lives in the coroutine's frame, so destroying a waiting routine lets the
    // request go with it.
    WebRequestRef request = web.Get(std::move(url));
    co_await WaitForRequest(request);
    Note(*request);
  }
  // The same, with the request handed back by the wait.
  Routine FetchInline(WebClient& web, std::string url) {
    WebRequestRef request = co_await WaitForRequest(web.Get(std::move(url)));
    Note(*request);
  }
  // Copies the results out, since the routine's reference to the request ends with the routine.
  // The flag tells an empty reply from a routine that never resumed.
  void Note(const WebRequest& request) {
    resumed = true;
    text = request.Text();
    error = request.Error();
  }

  bool resumed = false;
  std::string text;
  std::string error;
};

class WebRoutineTest : public WebClientTest {
 protected:
  // The app's order: pump the web client with the input, then run the frame.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // Pumping first lets the frame that follows see a request completed just now, rather than
      // one frame later.
      client.Pump();
      world.Frame(kFrame);
      Rest();
    }
    return done();
  }

  // The client is declared last and so is destroyed first, then the world, and both before the
  // base class opens the gate and stops its server.
  World world;
  WebClient client;
};

TEST_F(WebRoutineTest, ARoutineWaitingForARequestResumesAfterItCompletes) {
  Fetcher& fetcher = world.CreateObject("fetcher").AddBehaviour<Fetcher>();
  fetcher.StartRoutine(fetcher.Fetch(client, server.Url("/slow")));
  ASSERT_TRUE(FramesUntil([this] { return gate.Arrived() == 1; }));
  // One more frame after the request has reached the server shows that the routine stays suspended
  // while the reply is held.
  world.Frame(kFrame);
  EXPECT_FALSE(fetcher.resumed);
  EXPECT_EQ(world.RunningRoutineCount(), 1u);

  gate.Open();
  ASSERT_TRUE(FramesUntil([&] { return fetcher.resumed; }));
  EXPECT_EQ(fetcher.error, "");
  EXPECT_EQ(fetcher.text, "slow reply");
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST_F(WebRoutineTest, ARoutineWaitingForAFailedRequestResumesWithTheError) {
  RefusingPort refusing;
  Fetcher& fetcher = world.CreateObject("fetcher").AddBehaviour<Fetcher>();
  fetcher.StartRoutine(
      fetcher.FetchInline(client, "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/"));
  ASSERT_TRUE(FramesUntil([&] { return fetcher.resumed; }));
  EXPECT_NE(fetcher.error, "");
  EXPECT_EQ(fetcher.text, "");
}

TEST_F(WebRoutineTest, DestroyingTheObjectOfAWaitingRoutineCancelsItsRequest) {
  SceneObject& object = world.CreateObject("fetcher");
  Fetcher& fetcher = object.AddBehaviour<Fetcher>();
  fetcher.StartRoutine(fetcher.Fetch(client, server.Url("/slow")));
  ASSERT_TRUE(FramesUntil([this] { return gate.Arrived() == 1; }));
  EXPECT_EQ(client.ActiveCount(), 1u);
  // The test keeps no reference to the request, so it can end only through the routine. The counts
  // are read after a frame, which handles the destruction, and a pump, which brings the client up
  // to date.
  world.Destroy(object);
  world.Frame(kFrame);
  client.Pump();
  EXPECT_EQ(client.ActiveCount(), 0u);
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

}  // namespace
}  // namespace tramvolta::platform
