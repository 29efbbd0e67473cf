/*
 * Routes clipboard, link, share, e-mail and quit requests through one process-wide bridge, which
 * is the recording form until Set installs another. The desktop form builds on the recording form:
 * its copy, link and mail overrides first call the base, which keeps the call, and then reach SDL
 * or xdg-open. The installed share sheet lives apart from the bridge, so it stays in place when
 * the bridge is swapped.
 */
#include "platform/native_bridge.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/frame.h"
#include "engine/core/log.h"

extern char** environ;

namespace platform {

namespace {
std::unique_ptr<NativeBridge>& Instance() {
  static std::unique_ptr<NativeBridge> bridge = std::make_unique<RecordingNativeBridge>();
  return bridge;
}

NativeBridge::ShareSheet& InstalledShareSheet() {
  static NativeBridge::ShareSheet sheet;
  return sheet;
}

// Hands one argument to the desktop's opener, never through a shell, and reaps it later.
bool RunDesktopOpener(const std::string& target) {
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ);
  if (rc != 0) {
    VLOG_WARN("cannot start xdg-open: " << rc);
    return false;
  }
  // An exited child stays a zombie until it is waited for, and waiting on a detached thread keeps
  // the caller from blocking. True therefore means only that the opener started, not that it
  // opened the target.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

std::string PercentEncode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, since a signed char above 0x7F would make c >> 4 a negative index. The byte 0xC3
  // splits into 12 and 3 and becomes "%C3".
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
void NativeBridge::SetShareSheet(ShareSheet sheet) {
  InstalledShareSheet() = std::move(sheet);
}

std::string MailtoLink(const std::string& subject, const std::string& body) {
  return "mailto:?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

NativeBridge& NativeBridge::Get() {
  return *Instance();
}
void NativeBridge::Set(std::unique_ptr<NativeBridge> bridge) {
  // Null is ignored and the current bridge stays.
  if (bridge) Instance() = std::move(bridge);
}

bool IsWebLink(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (!starts("http://") && !starts("https://")) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

void RecordingNativeBridge::CopyToClipboard(const std::string& text) {
  clipboard_ = text;
  calls_.push_back({"clipboard", text});
}

bool RecordingNativeBridge::OpenURL(const std::string& url) {
  if (!IsWebLink(url)) return false;
  calls_.push_back({"open-url", url});
  return true;
}

void RecordingNativeBridge::Share(const std::string& subject, const std::string& title,
                                  const std::string& text) {
  calls_.push_back({"share", subject + "\n" + title + "\n" + text});
  if (const ShareSheet& sheet = InstalledShareSheet()) sheet(subject, title, text);
}

bool RecordingNativeBridge::ComposeEmail(const std::string& subject, const std::string& body) {
  calls_.push_back({"mail", MailtoLink(subject, body)});
  return true;
}

void RecordingNativeBridge::Quit() {
  calls_.push_back({"quit", {}});
  engine::Application::Quit();
}

void DesktopNativeBridge::CopyToClipboard(const std::string& text) {
  RecordingNativeBridge::CopyToClipboard(text);
  // Without the video subsystem only the recorded copy holds the text, and ClipboardText falls
  // back to it.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

std::string DesktopNativeBridge::ClipboardText() const {
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    char* raw = SDL_GetClipboardText();
    std::string text = raw ? raw : "";
    // SDL allocates the text for the caller, so it goes back through SDL_free once copied.
    SDL_free(raw);
    return text;
  }
  return RecordingNativeBridge::ClipboardText();
}

bool DesktopNativeBridge::OpenURL(const std::string& url) {
  if (!RecordingNativeBridge::OpenURL(url)) return false;
  return RunDesktopOpener(url);
}

bool DesktopNativeBridge::ComposeEmail(const std::string& subject, const std::string& body) {
  RecordingNativeBridge::ComposeEmail(subject, body);
  // Goes straight to the opener, because OpenURL would refuse a mailto: link.
  return RunDesktopOpener(MailtoLink(subject, body));
}

}  // namespace platform
