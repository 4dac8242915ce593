#pragma once
// Debian's nginx serving one folder on a free loopback port, with a configuration and prefix
// of its own in a scratch folder: started by the constructor (which waits until it accepts
// connections) and stopped, and waited for, by the destructor. serverConfig is added to the
// server block as it stands (locations that answer a request themselves, say).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

class NginxServer {
 public:
  NginxServer(const std::filesystem::path& root, const std::filesystem::path& prefix, std::string serverConfig = {})
      : prefix_(prefix), serverConfig_(std::move(serverConfig)) {
    std::filesystem::create_directories(prefix / "logs");
    // A port that was free a moment ago; another process may take it first, so try again.
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
      port_ = FreePort();
      WriteConfig(root);
      Start();
      if (!WaitUntilListening()) Stop();
    }
    if (pid_ <= 0) throw std::runtime_error("nginx did not start; see " + (prefix / "logs/error.log").string());
  }
  ~NginxServer() { Stop(); }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // "http://127.0.0.1:<port>" followed by path (which starts with "/").
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      if (fd >= 0) ::close(fd);
      throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
  }

  void WriteConfig(const std::filesystem::path& root) const {
    const std::string p = prefix_.string();
    std::ofstream(prefix_ / "nginx.conf")
        << "daemon off;\nmaster_process on;\nworker_processes 1;\n"
        << "pid " << p << "/nginx.pid;\nerror_log " << p << "/logs/error.log warn;\n"
        << "events { worker_connections 64; }\n"
        << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n  keepalive_timeout 5;\n"
        << "  default_type application/octet-stream;\n"
        << "  client_body_temp_path " << p << "/client_body;\n  proxy_temp_path " << p << "/proxy;\n"
        << "  fastcgi_temp_path " << p << "/fastcgi;\n  uwsgi_temp_path " << p << "/uwsgi;\n"
        << "  scgi_temp_path " << p << "/scgi;\n"
        << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root.string() << ";\n"
        << serverConfig_ << "\n  }\n}\n";
  }

  void Start() {
    const std::string prefix = prefix_.string() + "/", conf = (prefix_ / "nginx.conf").string(),
                      errors = (prefix_ / "logs/error.log").string();
    // Debian puts it in /usr/sbin, which a user's PATH may lack.
    const char* binary = std::filesystem::exists("/usr/sbin/nginx") ? "/usr/sbin/nginx" : "nginx";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp(binary, binary, "-p", prefix.c_str(), "-c", conf.c_str(), "-e", errors.c_str(), nullptr);
      ::_exit(127);
    }
  }

  bool WaitUntilListening() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // it gave up (the port was taken)
        pid_ = -1;
        return false;
      }
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<std::uint16_t>(port_));
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);  // a fast shutdown of the master and its worker
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::filesystem::path prefix_;
  std::string serverConfig_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace bench
