// A real HTTP server on 127.0.0.1 for the web tests: cpp-httplib on a port the system picks,
// listening on its own thread from construction to destruction.
#pragma once

// The library is built with these; the header must agree, or its types change shape.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tramvolta::test_support {

// Holds server handlers back until the test lets them go (or the server stops).
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.wait(lock, [this] { return open_; });
  }
  // How many handlers have reached the gate so far.
  int Arrived() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

class LoopbackServer {
 public:
  // Routes are added before the server listens, so handlers never change under its threads.
  explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
    routes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // bind_to_any_port already listens: requests queue until the thread accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing until the thread runs its loop, so a test that ends at once would
    // leave the server listening and the join hanging: wait for the loop (a few seconds at most).
    for (int i = 0; port_ > 0 && !server_.is_running() && i < 5000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Listening() const { return port_ > 0; }
  int Port() const { return port_; }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

}  // namespace tramvolta::test_support
